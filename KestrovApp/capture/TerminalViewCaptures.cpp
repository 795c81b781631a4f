#include "TerminalViewCaptures.h"

#include "CaptureStage.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "terminal/TerminalFindBar.h"
#include "terminal/TerminalView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace kestrov {

namespace {

// The terminal view on its own, styled as the terminal screen styles it and fed its text directly (no child runs).
TerminalView& terminalWindow(CaptureStage& stage, const QByteArray& text)
{
    auto* view = new TerminalView(&stage.window());
    view->setWindowFlag(Qt::Window);
    view->setBackgroundColor(QColor(6, 9, 20));
    view->setForegroundColor(ODColor::textData);
    view->setCaretColor(ODColor::teal);
    view->setTerminalFont(ODFont::mono(12));
    view->resize(TerminalView::startingSize);
    view->screen().feed(text);
    return *view;
}

QByteArray terminalColours()
{
    QByteArray text = "\x1b[1;32mana@gpu01\x1b[0m:\x1b[1;34m~/runs\x1b[0m$ ls --color\r\n"
                      "\x1b[1;34mcheckpoints\x1b[0m  \x1b[1;32mtrain.sh\x1b[0m  \x1b[0;36mlatest\x1b[0m  "
                      "\x1b[1;31mdata.tar.gz\x1b[0m  notes.md\r\n\r\n";
    for (int colour = 0; colour < 16; ++colour)
        text += QStringLiteral("\x1b[48;5;%1m  ").arg(colour).toUtf8();
    text += "\x1b[0m\r\n";
    for (int colour = 16; colour < 232; colour += 3)
        text += QStringLiteral("\x1b[48;5;%1m ").arg(colour).toUtf8();
    text += "\x1b[0m\r\n";
    for (int step = 0; step < 72; ++step)
        text += QStringLiteral("\x1b[48;2;%1;%2;%3m ").arg(step * 255 / 71).arg(80).arg(255 - step * 255 / 71).toUtf8();
    text += "\x1b[0m\r\n\r\n\x1b[1mbold\x1b[0m \x1b[4munderline\x1b[0m \x1b[7mreverse\x1b[0m \x1b[3mitalic\x1b[0m "
            "\x1b[9mstrike\x1b[0m \x1b[38;2;255;140;0mtrue colour\x1b[0m \x1b[38;5;141m256 colour\x1b[0m\r\n"
            "step 1200 | train_loss: 2.3121 | \x1b[32mok\x1b[0m\r\n"
            "\x1b[1;33mWARNING\x1b[0m grad_norm 1.912 above clip at iter 1201\r\n"
            "\x1b[1;32mana@gpu01\x1b[0m:\x1b[1;34m~/runs\x1b[0m$ ";
    return text;
}

QByteArray terminalWideText()
{
    return "\x1b[1;32mana@gpu01\x1b[0m:~$ cat notes.txt\r\n"
           "\xe8\xae\xad\xe7\xbb\x83\xe6\x97\xa5\xe5\xbf\x97 (training log) | \xe3\x83\xad\xe3\x82\xb9 0.42\r\n"
           "|\xe4\xb8\x96\xe7\x95\x8c|ab|\xed\x95\x9c\xea\xb8\x80|cd|\r\n"
           "|0123|ab|4567|cd|  columns line up under wide characters\r\n"
           "emoji \xf0\x9f\x9a\x80 rocket, caf\xc3\xa9, na\xc3\xafve, \xce\xb1\xce\xb2\xce\xb3\r\n"
           "box \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x90 \xe2\x96\x88\xe2\x96\x88\xe2\x96\x8c 67%\r\n"
           "\x1b[1;32mana@gpu01\x1b[0m:~$ ";
}

QByteArray terminalLog()
{
    QByteArray text;
    for (int step = 0; step < 60; ++step) {
        text += step % 9 == 4
            ? QStringLiteral("step %1 | \x1b[1;31mloss NaN\x1b[0m | lr 6.0e-05\r\n").arg(step * 100).toUtf8()
            : QStringLiteral("step %1 | train_loss: %2 | lr 6.0e-05\r\n")
                  .arg(step * 100)
                  .arg(2.9 - step / 100.0, 0, 'f', 4)
                  .toUtf8();
    }
    return text + "\x1b[1;32mana@gpu01\x1b[0m:~/runs$ ";
}

} // namespace

QList<ScreenCapture> terminalViewCaptures()
{
    return {
        {QStringLiteral("terminal-view-colours"),
         [](CaptureStage& stage) -> QWidget* { return &terminalWindow(stage, terminalColours()); }},
        {QStringLiteral("terminal-view-wide"),
         [](CaptureStage& stage) -> QWidget* { return &terminalWindow(stage, terminalWideText()); }},
        {QStringLiteral("terminal-view-selection"),
         [](CaptureStage& stage) -> QWidget* {
             TerminalView& view = terminalWindow(stage, terminalWideText());
             const QSizeF cell = view.cellSize();
             auto at = [&](int column, int row) {
                 return QPointF(6 + (column + 0.5) * cell.width(), 6 + (row + 0.5) * cell.height());
             };
             QMouseEvent press(QEvent::MouseButtonPress, at(4, 1), at(4, 1), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QApplication::sendEvent(&view, &press);
             QMouseEvent move(QEvent::MouseMove, at(9, 3), at(9, 3), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&view, &move);
             QMouseEvent release(QEvent::MouseButtonRelease, at(9, 3), at(9, 3), Qt::LeftButton, Qt::NoButton,
                                 Qt::NoModifier);
             QApplication::sendEvent(&view, &release);
             return &view;
         }},
        {QStringLiteral("terminal-view-find"),
         [](CaptureStage& stage) -> QWidget* {
             TerminalView& view = terminalWindow(stage, terminalLog());
             view.showFind();
             view.findBar()->editor()->setText(QStringLiteral("nan"));
             return &view;
         }},
    };
}

} // namespace kestrov
