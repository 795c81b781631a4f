// The component gallery: shows every component of the design library in a window, or writes a picture of it.
//   design_gallery                      a window
//   design_gallery --png FILE [--width N] [--theme ID]
//                                       renders the gallery N logical pixels wide (1180) into FILE, in the
//                                       accent theme ID (the default one), and exits
// The scale of the picture follows QT_SCALE_FACTOR.

#include "ComponentGallery.h"
#include "design/DesignSystem.h"
#include "design/settings/Preferences.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLayout>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrov;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption(
        {QStringLiteral("png"), QStringLiteral("Writes the gallery to <file> and exits."), QStringLiteral("file")});
    options.addOption({QStringLiteral("width"), QStringLiteral("Width of the picture."), QStringLiteral("pixels"),
                       QStringLiteral("1180")});
    options.addOption({QStringLiteral("theme"), QStringLiteral("Accent theme of the picture."), QStringLiteral("id")});
    options.process(app);

    // The gallery reads the preferences (reduced motion) but must never change the user's own.
    QTemporaryDir scratch;
    Preferences preferences(options.isSet(QStringLiteral("png")) ? scratch.filePath(QStringLiteral("gallery.conf"))
                                                                 : Preferences::standardPath());
    if (options.isSet(QStringLiteral("png")) && options.isSet(QStringLiteral("theme")))
        preferences.setThemeID(options.value(QStringLiteral("theme")));
    startDesignSystem(preferences);

    ComponentGallery gallery(preferences);
    if (!options.isSet(QStringLiteral("png"))) {
        gallery.resize(1180, 780);
        gallery.show();
        return QApplication::exec();
    }

    const int width = std::clamp(options.value(QStringLiteral("width")).toInt(), 200, 4000);
    gallery.resize(width, gallery.layout()->totalHeightForWidth(width));
    gallery.show();
    QApplication::processEvents();
    const QString file = options.value(QStringLiteral("png"));
    if (!gallery.grab().save(file, "PNG")) {
        std::fprintf(stderr, "design_gallery: could not write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
