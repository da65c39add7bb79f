// Forms: building the object tree from a design, the open sequence, modal waits and closing.
#include <algorithm>
#include <cctype>

#include "node.hpp"

namespace qx {

using detail::FormInstance;
using detail::FormScope;
using detail::Node;

namespace {

// Null when the handle no longer leads to a node, so each caller tests the result before use.
FormInstance* instanceOf(const UIObject& root) {
    Node* n = detail::nodeOf(root);
    return n ? n->form : nullptr;
}

// Used where the design leaves a name empty. The form takes number 1 and rows count on from there,
// so a nameless first row ends in 2 and a nameless third row in 4.
std::string automaticName(ObjectClass cls, std::size_t number) {
    std::string name = "#";
    for (char c : className(cls)) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + std::to_string(number);
}

// Builds the tree. A row's container is the latest row of that name so far: containers always
// come before their contents, and names such as `button_text` repeat within one form.
OpenResult build(FormInstance& f, const FormDesign& design) {
    f.title = design.title;
    f.frame = design.frame;
    f.root = std::make_unique<Node>();
    Node* root = f.root.get();
    root->form = &f;
    root->cls = ObjectClass::Form;
    root->name = design.name.empty() ? automaticName(ObjectClass::Form, 1) : design.name;

    std::size_t number = 1;
    for (const DesignRow& row : design.rows) {
        ++number;
        Node* parent = root;
        if (!row.inside.empty()) {
            auto it = std::find_if(f.designOrder.rbegin(), f.designOrder.rend(), [&](Node* n) {
                return detail::equalsNoCase(n->name, row.inside);
            });
            // Failing midway leaves a half-built tree, which is harmless because openInstance
            // still owns the instance and has not yet listed it as open.
            if (it == f.designOrder.rend())
                return OpenResult::failure("design row " + std::to_string(number) +
                                           " is inside an unknown object '" + row.inside + "'");
            parent = *it;
        }
        auto node = std::make_unique<Node>();
        node->form = &f;
        node->parent = parent;
        node->cls = row.cls;
        node->name = row.name.empty() ? automaticName(row.cls, number) : row.name;
        node->rect = row.rect;
        node->rows = detail::rowsFor(row.rect.height);
        if (row.cls == ObjectClass::List) node->anchor->list = node.get();
        node->canFocus = row.focus;
        node->keyboardFocus = row.keyboardFocus;
        node->shortcut = static_cast<char>(std::toupper(static_cast<unsigned char>(row.shortcut)));
        node->defaultButton = row.defaultButton;
        node->visible = row.visible;
        node->value = row.value;
        node->look = row.look;
        node->accessibleName = row.accessibleName;
        // The look copied above still shares the picture handed over by the design, which may
        // belong to a module. Replacing it with the runtime's own copy lets it outlast that
        // module.
        node->look.picture = detail::hostPicture(row.look.picture);
        // A plain pointer, taken before the node moves into its parent's children. Moving the
        // unique_ptr leaves the node where it is, so the pointer stays good while the tree stands.
        f.designOrder.push_back(node.get());
        parent->children.push_back(std::move(node));
        // The form itself takes its size from a page placed directly in it; with several such
        // pages the last row wins.
        if (row.cls == ObjectClass::Page && parent == root) {
            root->rect = row.rect;
            root->rows = detail::rowsFor(row.rect.height);
        }
    }
    for (const std::string& name : design.tabOrder) {
        // Searched from the front, unlike the containers above: where a name repeats, the tab
        // order means its first object.
        auto it = std::find_if(f.designOrder.begin(), f.designOrder.end(),
                               [&](Node* n) { return detail::equalsNoCase(n->name, name); });
        if (it == f.designOrder.end())
            return OpenResult::failure("the tab order names an unknown object '" + name + "'");
        f.tabOrder.push_back(*it);
    }
    return OpenResult::success();
}

void sendOpenEvents(FormInstance& f) {
    Node* root = f.root.get();
    // Each object's open goes first to the form's handler as a pre-filter, then to the object.
    for (Node* n : std::vector<Node*>(f.designOrder)) {
        Event pre(EventKind::Open, detail::handleOf(n));
        pre.setPreFilter(true);
        detail::sendTo(root, EventKind::Open, pre);
        if (f.closed) return;
        Event own(EventKind::Open, detail::handleOf(n));
        detail::sendTo(n, EventKind::Open, own);
        if (f.closed) return;
    }
    // The form's own open comes last, once its objects have had theirs, and is not marked as a
    // pre-filter.
    Event self(EventKind::Open, detail::handleOf(root));
    detail::sendTo(root, EventKind::Open, self);
}

void giveInitialFocus(FormInstance& f) {
    const std::vector<Node*> stops = detail::tabStops(&f);
    if (!stops.empty()) detail::moveFocus(stops.front(), false);
}

OpenResult openInstance(Form& handle, const FormDefinition& def, std::shared_ptr<detail::Module> module) {
    if (!def.design) return OpenResult::failure("the form has no design");
    // Refused before anything is built, since a form opened at this depth could not wait:
    // Form::wait turns back at the same limit.
    if (detail::state().waits >= kMaxNestedWaits)
        return OpenResult::failure(std::to_string(kMaxNestedWaits) +
                                   " forms are waiting one inside another, the most there can be");
    auto owned = std::make_unique<FormInstance>();
    FormInstance* f = owned.get();
    f->module = std::move(module);
    OpenResult built = build(*f, def.design());
    // Up to this point the caller's handle is untouched, and returning destroys the instance along
    // with its hold on the module.
    if (!built) return built;
    // Ownership passes to the list of open forms; f keeps pointing to the same instance.
    detail::state().open.push_back(std::move(owned));
    handle = detail::formOf(f);
    {
        FormScope scope(f);
        if (def.attach) def.attach(handle.root());
        // Attaching, the open handlers, the focus change and the display may each run code that
        // closes the form, so closed is tested again before every next step and once more at the
        // end.
        if (!f->closed) sendOpenEvents(*f);
        // A form that placed the focus in its own open handlers keeps it there.
        if (!f->closed && !f->focus) giveInitialFocus(*f);
        if (!f->closed) {
            // Set before the display is told, so that a title changed from then on is reported by
            // setTitle; earlier changes are only stored.
            f->shown = true;
            detail::state().display->formOpened(handle);
        }
        if (f->closed) {
            handle = Form();
            return OpenResult::failure("the form closed itself while opening");
        }
    }
    return OpenResult::success();
}

}  // namespace

DesignRow designRow(ObjectClass cls, std::string name, std::string inside, Rect rect, bool focus, String value) {
    DesignRow row;
    row.cls = cls;
    row.name = std::move(name);
    row.inside = std::move(inside);
    row.rect = rect;
    row.focus = focus;
    row.value = std::move(value);
    return row;
}

namespace {

// Opening a form from another thread than the forms' fails like any open that cannot be done.
bool openHere(OpenResult& refused) {
    // On success refused is left alone; callers read it only when this returns false.
    std::string why;
    if (Runtime::instance().checkFormThread("Form.open", &why)) return true;
    refused = OpenResult::failure(std::move(why));
    return false;
}

}  // namespace

OpenResult Form::open(std::string_view path) {
    if (OpenResult refused; !openHere(refused)) return refused;
    std::shared_ptr<detail::Module> module;
    OpenResult loaded = detail::loadModule(path, ModuleKind::Form, module);
    if (!loaded) return loaded;
    const FormDefinition* def = module->descriptor->form;
    if (!def) return OpenResult::failure("the module has no form definition");
    // The definition lies in the module, so the instance takes over the reference and keeps that
    // code loaded.
    return openInstance(*this, *def, std::move(module));
}

OpenResult Form::open(const FormDefinition& definition) {
    if (OpenResult refused; !openHere(refused)) return refused;
    return openInstance(*this, definition, nullptr);
}

bool Form::isOpen() const { return root_.isValid(); }

std::string Form::name() const { return root_.name(); }

String Form::title() const {
    FormInstance* f = instanceOf(root_);
    return f ? f->title : String();
}

void Form::setTitle(String title) {
    if (!Runtime::instance().checkFormThread("Form.setTitle")) return;
    FormInstance* f = instanceOf(root_);
    if (!f) return;
    f->title = std::move(title);
    if (f->shown) detail::state().display->titleChanged(*this);
}

WindowFrame Form::frame() const {
    FormInstance* f = instanceOf(root_);
    return f ? f->frame : WindowFrame::Dialog;
}

Rect Form::pageRect() const { return root_.rect(); }

// Gives an empty string at once on the wrong thread, for a form that is not open, for one already
// waiting, or at the nesting limit. A caller cannot tell these from a form that returned an empty
// value.
String Form::wait() {
    if (!Runtime::instance().checkFormThread("Form.wait")) return {};
    FormInstance* f = instanceOf(root_);
    int& waits = detail::state().waits;
    if (!f || f->wait->waiting || waits >= kMaxNestedWaits) return {};
    // Sharing the state keeps it readable after the form closes during the wait and its instance
    // goes.
    std::shared_ptr<detail::WaitState> w = f->wait;
    *w = detail::WaitState{};
    w->waiting = true;
    ++waits;
    // The condition below watches this copy, because opening another form through the same handle
    // would change root_.
    const UIObject root = root_;
    // Undoes the waiting mark and the count on every way out, an exception included.
    struct Reset {
        detail::WaitState& w;
        int& waits;
        ~Reset() {
            w.waiting = false;
            --waits;
        }
    } reset{*w, waits};
    // A copy, since the hook may replace itself.
    if (const Runtime::WaitStarting hook = detail::state().waitStarting) hook(*this);
    detail::state().display->runModal(*this, [&] {
        return w->returned || w->closeRequested || w->quit || !root.isValid();
    });
    // A returned value counts even if the form was also closed or quit meanwhile; otherwise the
    // result is empty.
    return w->returned ? w->value : String();
}

void Form::formReturn(String value) {
    if (!Runtime::instance().checkFormThread("Form.formReturn")) return;
    FormInstance* f = instanceOf(root_);
    // Only the first return of a wait counts, and one made outside a wait is dropped.
    if (!f || !f->wait->waiting || f->wait->returned) return;
    f->wait->returned = true;
    f->wait->value = std::move(value);
    detail::state().display->waitMayEnd();
}

void Form::close() {
    if (!Runtime::instance().checkFormThread("Form.close")) return;
    if (FormInstance* f = instanceOf(root_)) detail::closeForm(f);
}

std::vector<UIObject> Form::objects() const {
    std::vector<UIObject> all;
    if (FormInstance* f = instanceOf(root_))
        for (Node* n : f->designOrder) all.push_back(detail::handleOf(n));
    return all;
}

std::vector<UIObject> Form::tabStops() const {
    std::vector<UIObject> stops;
    if (FormInstance* f = instanceOf(root_))
        for (Node* n : detail::tabStops(f)) stops.push_back(detail::handleOf(n));
    return stops;
}

UIObject Form::defaultButton() const {
    FormInstance* f = instanceOf(root_);
    return detail::handleOf(f ? detail::defaultButton(f) : nullptr);
}

UIObject Form::focusObject() const {
    FormInstance* f = instanceOf(root_);
    return detail::handleOf(f ? f->focus : nullptr);
}

UIObject Form::pressedObject() const {
    FormInstance* f = instanceOf(root_);
    return detail::handleOf(f ? f->pressed : nullptr);
}

// Stays true after the wait until the next one resets the state, or until the form closes.
bool Form::waitEndedByQuit() const {
    FormInstance* f = instanceOf(root_);
    return f && f->wait->quit;
}

bool Form::isWaiting() const {
    FormInstance* f = instanceOf(root_);
    return f && f->wait->waiting;
}

}  // namespace qx
