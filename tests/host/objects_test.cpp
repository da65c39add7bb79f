// Objects as code reaches them: automatic names, name lookup from an object outwards, handlers,
// methods and per-object variables.
#include <string>
#include <vector>

#include "host_fixture.hpp"

namespace qx::test {
namespace {

class ObjectsTest : public RuntimeTest {};

// Every object carries its own label as its value, so that a lookup's result is easy to name.
FormDesign lookupDesign() {
    auto labelled = [](ObjectClass cls, std::string name, std::string inside, std::string label) {
        return designRow(cls, std::move(name), std::move(inside), {0, 0, 100, 100}, false, std::move(label));
    };
    return design({
        labelled(ObjectClass::Page, "", "", "page"),
        labelled(ObjectClass::Group, "Outer", "#PAGE2", "Outer"),
        labelled(ObjectClass::Text, "Target", "Outer", "Outer.Target"),
        labelled(ObjectClass::Group, "Inner", "Outer", "Inner"),
        labelled(ObjectClass::Text, "Deep", "Inner", "Deep"),
        labelled(ObjectClass::Text, "Target", "Inner", "Inner.Target"),
        labelled(ObjectClass::Group, "Left", "#PAGE2", "Left"),
        labelled(ObjectClass::Text, "Item", "Left", "Left.Item"),
        labelled(ObjectClass::Group, "Right", "#PAGE2", "Right"),
        labelled(ObjectClass::Text, "Item", "Right", "Right.Item"),
        labelled(ObjectClass::Text, "Target", "#PAGE2", "page.Target"),
        labelled(ObjectClass::Group, "Shell", "#PAGE2", "Shell"),
        labelled(ObjectClass::Text, "Shell", "Shell", "Shell.Shell"),
        labelled(ObjectClass::Box, "", "#PAGE2", "box"),
    }, "Lookup_Form");
}

TEST_F(ObjectsTest, NameLookupFindsTheNearestObjectOutwards) {
    Form form;
    ASSERT_TRUE(openForm(form, lookupDesign()));
    // Where the lookup starts (a path from the form, blank for the form itself), what it looks
    // for, and the label of the object it must find ("" for none).
    struct Case {
        const char* from;
        const char* path;
        const char* found;
    };
    const Case cases[] = {
        // Nearest first: own subtree, then the container's, and so on outwards.
        {"Inner.Deep", "Target", "Inner.Target"},
        {"Outer", "Target", "Outer.Target"},
        {"Outer.Inner", "Target", "Inner.Target"},
        {"Right.Item", "Target", "page.Target"},
        {"", "Target", "page.Target"},
        {"Inner.Deep", "Deep", "Deep"},
        // Design order breaks ties between objects at the same distance.
        {"", "Item", "Left.Item"},
        {"Left", "Item", "Left.Item"},
        {"Right", "Item", "Right.Item"},
        {"Right.Item", "Item", "Right.Item"},
        // Names match without regard to case.
        {"Inner.Deep", "TARGET", "Inner.Target"},
        {"", "right.ITEM", "Right.Item"},
        // Dotted paths: the first step outwards, each further step inside the previous object.
        {"", "Outer.Target", "Outer.Target"},
        {"", "Outer.Inner.Target", "Inner.Target"},
        {"", "Inner.Target", "Inner.Target"},
        {"Left.Item", "Right.Item", "Right.Item"},
        {"", "Shell.Shell", "Shell.Shell"},
        {"", "Outer.Item", ""},
        {"", "Inner.Outer", ""},
        {"", "Deep.Deep", ""},
        // Automatic names, case-blind as well.
        {"", "#PAGE2", "page"},
        {"Inner.Deep", "#box15", "box"},
        // Paths that name nothing.
        {"", "Nobody", ""},
        {"", "", ""},
        {"", "Outer.", ""},
        {"", ".Outer", ""},
        {"", "Outer..Target", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from '") + c.from + "' find '" + c.path + "'");
        const UIObject from = *c.from ? form.find(c.from) : form.root();
        ASSERT_TRUE(from.isValid());
        const UIObject hit = from.find(c.path);
        if (*c.found) {
            ASSERT_TRUE(hit.isValid());
            EXPECT_EQ(hit.value(), c.found);
        } else {
            EXPECT_FALSE(hit.isValid()) << "found " << hit.value();
        }
    }
    // The form itself has the name of its design, and finds itself under it.
    EXPECT_EQ(form.root().find("LOOKUP_FORM"), form.root());
}

TEST_F(ObjectsTest, UnnamedObjectsGetTheClassAndTheirCreationNumber) {
    Form form;
    FormDesign d = design({
        designRow(ObjectClass::Page, "", "", {0, 0, 2000, 2000}),
        designRow(ObjectClass::Box, "", "#PAGE2", {}),
        designRow(ObjectClass::Text, "Named", "#PAGE2", {}),
        designRow(ObjectClass::Field, "", "#PAGE2", {}),
        designRow(ObjectClass::List, "", "#FIELD5", {}),
        designRow(ObjectClass::Button, "", "#PAGE2", {}),
        designRow(ObjectClass::Bitmap, "", "#BUTTON7", {}),
        designRow(ObjectClass::Text, "", "#BUTTON7", {}),
        designRow(ObjectClass::Group, "", "#PAGE2", {}),
    }, "");
    ASSERT_TRUE(openForm(form, d));
    EXPECT_EQ(form.name(), "#FORM1");
    EXPECT_EQ(form.root().className(), "Form");
    const std::pair<const char*, const char*> expected[] = {
        {"#PAGE2", "Page"},     {"#BOX3", "Box"},        {"Named", "Text"},
        {"#FIELD5", "Field"},   {"#LIST6", "List"},      {"#BUTTON7", "Button"},
        {"#BITMAP8", "Bitmap"}, {"#TEXT9", "Text"},      {"#GROUP10", "Group"},
    };
    for (auto [name, cls] : expected) {
        SCOPED_TRACE(name);
        const UIObject o = form.find(name);
        ASSERT_TRUE(o.isValid());
        EXPECT_EQ(o.name(), name);
        EXPECT_EQ(o.className(), cls);
    }
    // Containers as the design rows name them.
    EXPECT_EQ(form.find("#LIST6").container(), form.find("#FIELD5"));
    EXPECT_EQ(form.find("#TEXT9").container(), form.find("#BUTTON7"));
}

TEST_F(ObjectsTest, ADesignRowInsideAnUnknownObjectFailsTheOpen) {
    Form form;
    const OpenResult r = openForm(form, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 100, 100}),
        designRow(ObjectClass::Text, "Lost", "Nowhere", {}),
    }));
    EXPECT_FALSE(r);
    EXPECT_FALSE(form.isOpen());
    EXPECT_TRUE(Runtime::instance().openForms().empty());
}

TEST_F(ObjectsTest, HandlersMethodsAndVariablesBelongToOneObject) {
    Form form;
    ASSERT_TRUE(openForm(form, design({
        designRow(ObjectClass::Page, "", "", {0, 0, 2000, 2000}),
        designRow(ObjectClass::Button, "First", "#PAGE2", {0, 0, 500, 500}),
        designRow(ObjectClass::Text, "button_text", "First", {0, 0, 100, 100}),
        designRow(ObjectClass::Button, "Second", "#PAGE2", {600, 0, 500, 500}),
        designRow(ObjectClass::Text, "button_text", "Second", {0, 0, 100, 100}),
    }), [](UIObject f) {
        f["First"].on("pushButton", [](UIObject self, Event&) { self["button_text"].setValue("pushed"); });
        f["First"].define("twice", [](UIObject, const std::vector<Value>& args) -> Value {
            return LongInt(2 * std::get<LongInt>(args.at(0)));
        });
    }));
    const UIObject first = form["First"];
    const UIObject second = form["Second"];

    EXPECT_TRUE(first.methodGet("pushButton"));
    EXPECT_TRUE(first.methodGet("twice"));
    EXPECT_FALSE(first.methodGet("Twice"));
    EXPECT_FALSE(first.methodGet("mouseDown"));
    EXPECT_FALSE(second.methodGet("pushButton"));
    EXPECT_FALSE(second.methodGet("twice"));

    EXPECT_EQ(form["First"].call("twice", {LongInt(21)}), Value(LongInt(42)));
    EXPECT_EQ(form["Second"].call("twice", {LongInt(21)}), Value());

    // A direct call with a fresh event runs the object's own handler, which finds its own caption.
    Event fresh;
    EXPECT_TRUE(form["First"].callHandler("pushButton", fresh));
    EXPECT_EQ(form["First.button_text"].value(), "pushed");
    EXPECT_EQ(form["Second.button_text"].value(), "");
    EXPECT_FALSE(form["Second"].callHandler("pushButton", fresh));

    // No event of the fresh kind is ever sent, so a handler for it is refused aloud.
    EXPECT_THROW(form["Second"].on(EventKind::Fresh, [](UIObject, Event&) {}), std::invalid_argument);
    EXPECT_FALSE(form["Second"].hasHandler(EventKind::Fresh));

    // Variables of one object are not those of another of the same name.
    form["First.button_text"].setVar("enabled", true);
    form["Second.button_text"].setVar("enabled", false);
    EXPECT_EQ(form["First.button_text"].var("enabled"), Value(true));
    EXPECT_EQ(form["Second.button_text"].var("enabled"), Value(false));
    EXPECT_EQ(form["First"].var("enabled"), Value());
}

}  // namespace
}  // namespace qx::test
