#include "screens/terminal/ODTerminalHost.h"

#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/terminal/ODTerm.h"
#include "screens/terminal/ODTerminalController.h"
#include "terminal/TerminalView.h"

#include <QFontDatabase>

namespace kestrov {

TerminalView* ODTerminalHost::view(ODTerminalController& controller)
{
    TerminalView* view = controller.emulatorView();
    if (!controller.isStyled() && view) {
        controller.setStyled();
        view->setBackgroundColor(ODTerm::surface);
        view->setForegroundColor(ODColor::textData);
        view->setCaretColor(ODColor::teal);
        if (QFontDatabase::families().contains(QString::fromLatin1(ODFont::monoFamily))) {
            QFont font(QString::fromLatin1(ODFont::monoFamily));
            ODFont::setLogicalSize(font, 12);
            view->setTerminalFont(font);
        }
    }
    return view;
}

} // namespace kestrov
