#include "terminal/TerminalKeyMap.h"

namespace kestrov {

namespace {

std::optional<TerminalKey> terminalKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TerminalKey::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return TerminalKey::Tab;
    case Qt::Key_Backspace:
        return TerminalKey::Backspace;
    case Qt::Key_Escape:
        return TerminalKey::Escape;
    case Qt::Key_Up:
        return TerminalKey::Up;
    case Qt::Key_Down:
        return TerminalKey::Down;
    case Qt::Key_Left:
        return TerminalKey::Left;
    case Qt::Key_Right:
        return TerminalKey::Right;
    case Qt::Key_Insert:
        return TerminalKey::Insert;
    case Qt::Key_Delete:
        return TerminalKey::Delete;
    case Qt::Key_Home:
        return TerminalKey::Home;
    case Qt::Key_End:
        return TerminalKey::End;
    case Qt::Key_PageUp:
        return TerminalKey::PageUp;
    case Qt::Key_PageDown:
        return TerminalKey::PageDown;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return TerminalKey(int(TerminalKey::F1) + (key - Qt::Key_F1));
    return std::nullopt;
}

int modifiersOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? TerminalKeyInput::Shift : 0)
        | (modifiers.testFlag(Qt::AltModifier) ? TerminalKeyInput::Alt : 0)
        | (modifiers.testFlag(Qt::ControlModifier) ? TerminalKeyInput::Control : 0);
}

} // namespace

std::optional<TerminalKeyInput> TerminalKeyMap::map(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    int held = modifiersOf(modifiers);
    // Backtab is Shift+Tab, whether or not the platform still reports Shift.
    if (key == Qt::Key_Backtab)
        held |= TerminalKeyInput::Shift;
    if (const std::optional<TerminalKey> terminalKey = terminalKeyOf(key))
        return TerminalKeyInput::ofKey(*terminalKey, held);

    if (held & TerminalKeyInput::Control) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return TerminalKeyInput::ofText(QString(QChar(u'a' + (key - Qt::Key_A))), held);
        if (key == Qt::Key_BracketLeft)
            return TerminalKeyInput::ofKey(TerminalKey::Escape, held & ~TerminalKeyInput::Control);
        if (key == Qt::Key_Space)
            return TerminalKeyInput::ofText(QStringLiteral(" "), held);
    }

    // What the layout made of the key; control characters in it are the platform's own rendering of a
    // Control combination handled above, or of keys without a meaning here.
    QString typed;
    for (const QChar character : text) {
        if (character.unicode() >= 0x20 && character.unicode() != 0x7F)
            typed.append(character);
    }
    if (typed.isEmpty())
        return std::nullopt;
    return TerminalKeyInput::ofText(typed, held);
}

} // namespace kestrov
