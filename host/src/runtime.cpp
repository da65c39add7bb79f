// The runtime's state and its services: repainting, the mouse pointer, message boxes, closing
// forms, and the life of form instances.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>
#include <string_view>
#include <thread>

#include "node.hpp"

namespace qx {

namespace detail {

namespace {

// "PROGRAM: WHY" on standard error, after what standard output holds, as std::cerr would write it.
// The runtime includes no <iostream>, whose streams would be set up in every program that loads it
// (see CStream in the program start-up).
void tellStandardError(std::initializer_list<std::string_view> why) {
    std::fflush(stdout);
    std::fputs(program_invocation_short_name, stderr);
    std::fputs(": ", stderr);
    for (std::string_view part : why) std::fwrite(part.data(), 1, part.size(), stderr);
    std::fputc('\n', stderr);
}

// A display for a program that has not set one, or where none can be shown: it shows nothing
// and runs no loop, so a wait returns at once with a blank value instead of hanging. Since that
// looks like a user's cancel to the caller, the first wait says why on standard error.
class NoDisplay final : public Display {
public:
    explicit NoDisplay(std::string why) : why_(std::move(why)) {}
    void formOpened(Form) override {}
    void formClosing(Form) override {}
    void titleChanged(Form) override {}
    void repaintNeeded(Form) override {}
    void mouseShapeChanged(MouseShape) override {}
    void screenUpdatesDelayed(bool) override {}
    void messageBox(MessageKind, const String&, const String&) override {}
    void waitMayEnd() override {}
    void runModal(Form waitingOn, const std::function<bool()>&) override {
        if (told_) return;
        told_ = true;
        tellStandardError({"cannot show ", waitingOn.name(), ": ", why_});
    }
    void run() override {}
    bool takePicture(Form, const std::string&, std::string& error) override {
        error = why_;
        return false;
    }

    const std::string& why() const { return why_; }

private:
    std::string why_;
    bool told_ = false;
};

}  // namespace

namespace {

// Whether the user's environment asks for keyboard mode: QX_KEYBOARD set to 1, on, yes or true,
// in any case.
bool environmentAsksForKeyboard() {
    const char* v = std::getenv("QX_KEYBOARD");
    if (!v) return false;
    const std::string value = lower(v);
    return value == "1" || value == "on" || value == "yes" || value == "true";
}

// The look that the user's environment asks for: QX_LOOK set to design or platform, in any case.
std::optional<DisplayLook> environmentLook() {
    const char* v = std::getenv("QX_LOOK");
    if (!v) return std::nullopt;
    const std::string value = lower(v);
    if (value == "design") return DisplayLook::Design;
    if (value == "platform") return DisplayLook::Platform;
    return std::nullopt;
}

}  // namespace

RuntimeState& state() {
    static RuntimeState* s = [] {
        auto* st = new RuntimeState;  // never destroyed: modules may still refer to it at exit
        st->display = std::make_unique<NoDisplay>(
            "no display has been set up in this program: install one (qx::headless::install(), "
            "qx::qt::install(), Runtime::setDisplay) or run the program through a qx::program::Session");
        st->keyboardInEnvironment = environmentAsksForKeyboard();
        st->userLook = environmentLook();
        return st;
    }();
    return *s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Form formOf(FormInstance* f) { return Form(detail::handleOf(f ? f->root.get() : nullptr)); }

void askForPaint(FormInstance* f) {
    if (f->shown && !f->closed && !state().updatesHeld) state().display->repaintNeeded(formOf(f));
}

namespace {

void destroy(FormInstance* f) {
    auto& closing = state().closing;
    auto it = std::find_if(closing.begin(), closing.end(), [f](auto& p) { return p.get() == f; });
    if (it == closing.end()) return;
    // Take it out of the list first: destroying the tree runs the form's own destructors, which
    // may close further forms.
    std::unique_ptr<FormInstance> owned = std::move(*it);
    closing.erase(it);
    owned.reset();
}

}  // namespace

void closeForm(FormInstance* f) {
    if (!f || f->closed) return;
    RuntimeState& s = state();
    if (f->shown) s.display->formClosing(formOf(f));
    f->shown = false;
    f->closed = true;
    f->focus = f->pressed = f->capture = nullptr;
    // Every handle on the form turns invalid here, while the objects themselves may live on
    // until the form's running handlers return.
    if (f->root) detachAnchor(f->root.get());
    for (Node* n : f->designOrder) detachAnchor(n);
    auto it = std::find_if(s.open.begin(), s.open.end(), [f](auto& p) { return p.get() == f; });
    if (it == s.open.end()) return;
    s.closing.push_back(std::move(*it));
    s.open.erase(it);
    s.display->waitMayEnd();
    if (f->busy == 0) destroy(f);
}

FormScope::FormScope(FormInstance* f) : f_(f) {
    if (f_) ++f_->busy;
}

FormScope::~FormScope() {
    if (f_ && --f_->busy == 0 && f_->closed) destroy(f_);
}

FormInstance::~FormInstance() {
    // The tree first: its handlers are code of the module, which must stay loaded until then.
    root.reset();
    module.reset();
}

}  // namespace detail

using detail::state;

void delayScreenUpdates(bool hold) {
    if (!Runtime::instance().checkFormThread("delayScreenUpdates")) return;
    auto& s = state();
    s.updatesHeld = hold;
    s.display->screenUpdatesDelayed(hold);
    if (hold) return;
    // Whatever changed while updates were held is painted once, when the loop is next idle. The
    // forms go by handle, which turns invalid if one closes while the display is told of another.
    for (Form& form : Runtime::instance().openForms()) {
        detail::Node* root = detail::nodeOf(form.root());
        if (root && root->form->dirty() && root->form->shown) s.display->repaintNeeded(form);
    }
}

void setMouseShape(MouseShape shape) {
    if (!Runtime::instance().checkFormThread("setMouseShape")) return;
    state().mouse = shape;
    state().display->mouseShapeChanged(shape);
}

void msgInfo(const String& title, const String& text) {
    if (!Runtime::instance().checkFormThread("msgInfo")) return;
    state().display->messageBox(MessageKind::Info, title, text);
}

void msgStop(const String& title, const String& text) {
    if (!Runtime::instance().checkFormThread("msgStop")) return;
    state().display->messageBox(MessageKind::Stop, title, text);
}

void announce(const Form& form, const String& text) {
    if (!Runtime::instance().checkFormThread("announce")) return;
    if (form.isOpen()) state().display->announce(form, text);
}

Runtime::Runtime() = default;

Runtime& Runtime::instance() {
    static Runtime r;
    return r;
}

void Runtime::setDisplay(std::unique_ptr<Display> display) {
    if (!display) return;
    state().display = std::move(display);
    state().formThread = std::this_thread::get_id();
}

void Runtime::setNoDisplay(std::string why) {
    state().display = std::make_unique<detail::NoDisplay>(std::move(why));
    state().formThread = std::this_thread::get_id();
}

bool Runtime::onFormThread() const {
    const std::thread::id forms = state().formThread;
    return forms == std::thread::id() || forms == std::this_thread::get_id();
}

bool Runtime::checkFormThread(std::string_view call, std::string* why) const {
    if (onFormThread()) return true;
    std::string reason = std::string(call) +
                         " was called from another thread than the one that runs the forms (the thread that set "
                         "up the display), so it did nothing";
    detail::tellStandardError({reason});
    if (why) *why = std::move(reason);
    return false;
}

Display& Runtime::display() { return *state().display; }

std::string Runtime::noDisplayReason() const {
    const auto* none = dynamic_cast<const detail::NoDisplay*>(state().display.get());
    return none ? none->why() : std::string();
}

void Runtime::setAlias(std::string name, std::filesystem::path folder) {
    state().aliases[detail::lower(name)] = std::move(folder);
}

void Runtime::removeAlias(std::string_view name) { state().aliases.erase(detail::lower(name)); }

std::filesystem::path Runtime::defaultModuleFolder() {
    // The modules live in qx/modules beside the runtime library, in the build tree and in an
    // installed tree alike, so the runtime finds them from its own location.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Runtime::defaultModuleFolder), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path lib = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) lib = info.dli_fname;
    return lib.parent_path() / "qx" / "modules";
}

void Runtime::setClock(Clock clock) { state().clock = std::move(clock); }

void Runtime::setWaitStarting(WaitStarting hook) { state().waitStarting = std::move(hook); }

std::chrono::milliseconds Runtime::now() const {
    if (state().clock) return state().clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::vector<Form> Runtime::openForms() const {
    std::vector<Form> forms;
    for (auto& f : state().open) forms.push_back(detail::formOf(f.get()));
    return forms;
}

Form Runtime::activeForm() const {
    auto& open = state().open;
    return open.empty() ? Form() : detail::formOf(open.back().get());
}

std::size_t Runtime::loadedModuleCount() const { return state().liveModules; }

std::size_t Runtime::openLibraryCount() const { return state().libraries.size(); }

MouseShape Runtime::mouseShape() const { return state().mouse; }

bool Runtime::updatesHeld() const { return state().updatesHeld; }

namespace {

// Keyboard mode and the look change what the displays show on every form (focus marks,
// shortcuts, which objects take the focus, the colours), so each open form is painted again.
void repaintOpenForms() {
    for (auto& f : state().open)
        if (f->root && !f->root->children.empty()) detail::noteAllRows(f->root->children.front().get());
}

void changeKeyboardMode(bool& source, bool on) {
    detail::RuntimeState& s = state();
    const bool before = s.keyboardMode();
    source = on;
    if (s.keyboardMode() != before) repaintOpenForms();
}

template <class Choose>
void changeLook(Choose choose) {
    detail::RuntimeState& s = state();
    const DisplayLook before = s.look();
    choose(s);
    if (s.look() != before) repaintOpenForms();
}

}  // namespace

void Runtime::setKeyboardMode(bool on) {
    if (checkFormThread("Runtime::setKeyboardMode")) changeKeyboardMode(state().keyboardAsked, on);
}

bool Runtime::keyboardMode() const { return state().keyboardMode(); }

void Runtime::setScreenReaderRunning(bool running) {
    if (checkFormThread("Runtime::setScreenReaderRunning")) changeKeyboardMode(state().screenReader, running);
}

void Runtime::setLook(DisplayLook look) {
    if (checkFormThread("Runtime::setLook")) changeLook([&](detail::RuntimeState& s) { s.lookAsked = look; });
}

void Runtime::setUserLook(std::optional<DisplayLook> look) {
    if (checkFormThread("Runtime::setUserLook")) changeLook([&](detail::RuntimeState& s) { s.userLook = look; });
}

DisplayLook Runtime::look() const { return state().look(); }

bool Runtime::screenReaderRunning() const { return state().screenReader; }

void Runtime::closeAll() {
    if (!checkFormThread("Runtime::closeAll")) return;
    while (!state().open.empty()) detail::closeForm(state().open.back().get());
}

}  // namespace qx
