// The layout of everything that a module compiles in from the runtime's headers, as one number.
//
// A module is built against the runtime's headers, and every structure it takes from them (a
// design row it fills, a list's state that its inline accessors read, an event it makes, a text
// it copies) it lays out as those headers said. Should the runtime's headers say otherwise since,
// the module would misread the runtime's memory while passing every other check. So each module
// carries the fingerprint of the headers it was built against (ModuleDescriptor::layout), and the
// loader refuses one whose fingerprint is not the runtime's own.
//
// The fingerprint hashes, for every structure below, its size and alignment and each field's
// offset and size; for the classes that are only handled whole (the standard library's, the
// library base with its table of virtual functions), their size and alignment; for each enum the
// value of its last enumerator; and the constants that inline code depends on. A structure listed
// here with its fields must list all of them: the runtime's own build binds each structure's
// fields by these names (host/src/layout.cpp), which does not compile when one is missing. A
// change of any of this is a change of the module interface: raise kModuleInterfaceVersion with
// it (tests/host/modules_test.cpp holds the fingerprint of each version).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qx/form.hpp"
#include "qx/library.hpp"

namespace qx {

enum class ModuleKind : std::uint32_t { Library = 1, Form = 2 };

struct ModuleDescriptor {
    std::uint32_t magic;
    std::uint32_t interfaceVersion;
    std::uint64_t layout;  // kModuleLayout of the headers the module was built against
    ModuleKind kind;
    const char* name;  // matches the file stem without regard to case
    // Exactly one of these is set, by kind.
    LibraryBase* (*createLibrary)();
    const FormDefinition* form;
};

// Every structure of the module interface, in three kinds of entries: a structure with all its
// fields, a type handled whole, and an enum with its last enumerator.
#define QX_MODULE_LAYOUT(FIELDS, WHOLE, ENUM)                                                        \
    FIELDS(ModuleDescriptor, magic, interfaceVersion, layout, kind, name, createLibrary, form)       \
    FIELDS(FormDefinition, design, attach)                                                           \
    FIELDS(FormDesign, name, title, frame, rows, tabOrder)                                           \
    FIELDS(DesignRow, cls, name, inside, rect, focus, visible, value, look, accessibleName,          \
           keyboardFocus, shortcut, defaultButton)                                                   \
    FIELDS(Look, color, transparent, textColor, font, align, frame, frameColor, picture, textFace)   \
    FIELDS(Font, family, points, bold)                                                               \
    FIELDS(TextFace, text, ascii, color, emphasis)                                                   \
    FIELDS(Rect, x, y, width, height)                                                                \
    FIELDS(Color, r, g, b)                                                                           \
    FIELDS(PaletteEntry, key, colour)                                                                \
    FIELDS(Picture, width_, height_, pixels_)                                                        \
    FIELDS(Point, x_, y_)                                                                            \
    FIELDS(SmallInt, value_, blank_)                                                                 \
    FIELDS(listArray, items_)                                                                        \
    FIELDS(OpenResult, ok, why)                                                                      \
    FIELDS(Text, w_)                                                                                 \
    FIELDS(Text::Block, refs)                                                                        \
    FIELDS(detail::Anchor, node, list, refs)                                                         \
    FIELDS(detail::NodeRef, a_)                                                                      \
    FIELDS(UIObject, ref_)                                                                           \
    FIELDS(Modifiers, shift, ctrl, alt)                                                              \
    FIELDS(Event, kind_, target_, preFilter_, vChar_, modifiers_, location_, scrollRow_, defaultDisabled_)       \
    FIELDS(detail::ListCore, items, selection, scrollX, scrollY, rows, top, descents, changes)       \
    FIELDS(detail::ChangeState, quiet_, marks_)                                                      \
    FIELDS(detail::ChangeState::Marks, marked, allRows, byVisibility, seenVisible, first, last, countSeen) \
    FIELDS(detail::LibraryRef, lib_)                                                                 \
    WHOLE(LibraryBase)                                                                               \
    WHOLE(Value)                                                                                     \
    WHOLE(Handler)                                                                                   \
    WHOLE(Method)                                                                                    \
    WHOLE(std::string)                                                                               \
    WHOLE(std::vector<Text>)                                                                         \
    WHOLE(std::shared_ptr<const Picture>)                                                            \
    ENUM(ModuleKind, Form)                                                                           \
    ENUM(ObjectClass, Group)                                                                         \
    ENUM(EventKind, Scroll)                                                                      \
    ENUM(TextAlign, Center)                                                                          \
    ENUM(TextFace::Emphasis, Dim)                                                                    \
    ENUM(FrameStyle, SolidFrame)                                                                     \
    ENUM(MouseShape, MouseWait)                                                                      \
    ENUM(WindowFrame, MainWindow)

namespace detail {

// FNV-1a over the bytes of a sequence of numbers, the same wherever it is worked out.
class LayoutHash {
public:
    constexpr LayoutHash& add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xffu;
            h_ *= 1099511628211u;
        }
        return *this;
    }
    constexpr std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037u;
};

// One call per field, for up to twelve fields.
#define QX_LAYOUT_EACH_1(F, T, a) F(T, a)
#define QX_LAYOUT_EACH_2(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_1(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_3(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_2(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_4(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_3(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_5(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_4(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_6(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_5(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_7(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_6(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_8(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_7(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_9(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_8(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_10(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_9(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_11(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_10(F, T, __VA_ARGS__)
#define QX_LAYOUT_EACH_12(F, T, a, ...) F(T, a) QX_LAYOUT_EACH_11(F, T, __VA_ARGS__)
#define QX_LAYOUT_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, N, ...) N
#define QX_LAYOUT_EACH(F, T, ...)                                                                    \
    QX_LAYOUT_PICK(__VA_ARGS__, QX_LAYOUT_EACH_12, QX_LAYOUT_EACH_11, QX_LAYOUT_EACH_10,             \
                   QX_LAYOUT_EACH_9, QX_LAYOUT_EACH_8, QX_LAYOUT_EACH_7, QX_LAYOUT_EACH_6,           \
                   QX_LAYOUT_EACH_5, QX_LAYOUT_EACH_4, QX_LAYOUT_EACH_3, QX_LAYOUT_EACH_2,           \
                   QX_LAYOUT_EACH_1)(F, T, __VA_ARGS__)

#define QX_LAYOUT_HASH_FIELD(T, f) .add(offsetof(T, f)).add(sizeof(T::f))
#define QX_LAYOUT_HASH_FIELDS(T, ...) .add(sizeof(T)).add(alignof(T)) QX_LAYOUT_EACH(QX_LAYOUT_HASH_FIELD, T, __VA_ARGS__)
#define QX_LAYOUT_HASH_WHOLE(T) .add(sizeof(T)).add(alignof(T))
#define QX_LAYOUT_HASH_ENUM(E, last) .add(sizeof(E)).add(static_cast<std::uint64_t>(E::last))

// A friend of the classes whose fields are private, so that it can see where they lie.
struct Layout {
    static constexpr std::uint64_t fingerprint() {
        return LayoutHash{} QX_MODULE_LAYOUT(QX_LAYOUT_HASH_FIELDS, QX_LAYOUT_HASH_WHOLE, QX_LAYOUT_HASH_ENUM)
            .add(static_cast<std::uint64_t>(kListItemHeight))
            .add(static_cast<std::uint64_t>(kListCountMax))
            .add(kChangeReaders)
            .add(Text::kInlineMax)
            .value();
    }
    // Fails to compile when a structure has a field that the list above leaves out.
    static void checkFieldsListed();
};

}  // namespace detail

// The fingerprint of the layout of the module interface, as these headers lay it out.
inline constexpr std::uint64_t kModuleLayout = detail::Layout::fingerprint();

}  // namespace qx
