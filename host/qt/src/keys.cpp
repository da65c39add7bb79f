// Qt keys and the runtime's key names, both ways: a person's key presses are named for the
// runtime, and the scripted user's named keys become Qt key events.
#include <QString>
#include <array>
#include <utility>

#include "internal.hpp"
#include "qx/keys.hpp"

namespace qx::qt {

namespace {

// The first row for a name is the key the scripted user sends; later rows are other keys that
// a keyboard may send for the same name.
constexpr std::array<std::pair<int, std::string_view>, 17> kNamed = {{
    {Qt::Key_Insert, "VK_INSERT"},
    {Qt::Key_Delete, "VK_DELETE"},
    {Qt::Key_Tab, "VK_TAB"},
    {Qt::Key_Backtab, "VK_TAB"},
    {Qt::Key_Return, "VK_RETURN"},
    {Qt::Key_Enter, "VK_RETURN"},
    {Qt::Key_Space, "VK_SPACE"},
    {Qt::Key_Up, "VK_UP"},
    {Qt::Key_Down, "VK_DOWN"},
    {Qt::Key_Left, "VK_LEFT"},
    {Qt::Key_Right, "VK_RIGHT"},
    {Qt::Key_Home, "VK_HOME"},
    {Qt::Key_End, "VK_END"},
    {Qt::Key_PageUp, "VK_PRIOR"},
    {Qt::Key_PageDown, "VK_NEXT"},
    {Qt::Key_Escape, "VK_ESCAPE"},
    {Qt::Key_Backspace, "VK_BACK"},
}};

}  // namespace

std::string keyName(int key) {
    for (const auto& [qtKey, name] : kNamed)
        if (qtKey == key) return std::string(name);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return keys::ofCharacter(static_cast<char>('A' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return keys::ofCharacter(static_cast<char>('0' + (key - Qt::Key_0)));
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + keys::kFunctionKeys) return keys::functionKey(key - Qt::Key_F1 + 1);
    return {};
}

int qtKeyOf(std::string_view vk, bool shift) {
    // Shift+Tab reaches a widget as Backtab, so that is what a keyboard would send.
    if (vk == "VK_TAB" && shift) return Qt::Key_Backtab;
    for (const auto& [qtKey, name] : kNamed)
        if (name == vk) return qtKey;
    if (const char c = keys::characterOf(vk)) return c >= 'A' ? Qt::Key_A + (c - 'A') : Qt::Key_0 + (c - '0');
    if (const int n = keys::functionKeyOf(vk)) return Qt::Key_F1 + (n - 1);
    return 0;
}

QString keyText(int key, bool shift) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar((shift ? 'A' : 'a') + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar('0' + (key - Qt::Key_0)));
    switch (key) {
        case Qt::Key_Space: return QStringLiteral(" ");
        case Qt::Key_Return:
        case Qt::Key_Enter: return QStringLiteral("\r");
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return QStringLiteral("\t");
        case Qt::Key_Backspace: return QStringLiteral("\b");
        case Qt::Key_Escape: return QString(QChar(0x1b));
        default: return {};
    }
}

}  // namespace qx::qt
