#include "design/tokens/ODTheme.h"

#include "design/tokens/ODColor.h"

namespace kestrov {

const QList<ODTheme>& ODTheme::all()
{
    static const QList<ODTheme> themes{
        {QStringLiteral("teal-violet"), QStringLiteral("Teal + Violet"), rgbF(0.369, 0.918, 0.831),
         rgbF(0.393, 0.343, 0.866)},
        {QStringLiteral("cyan-indigo"), QStringLiteral("Cyan + Indigo"), rgbF(0.22, 0.741, 0.973),
         rgbF(0.506, 0.549, 0.973)},
        {QStringLiteral("violet-sky"), QStringLiteral("Violet + Sky"), rgbF(0.655, 0.545, 0.98),
         rgbF(0.376, 0.647, 0.98)},
        {QStringLiteral("ice"), QStringLiteral("Ice"), rgbF(0.49, 0.827, 0.988), rgbF(0.22, 0.741, 0.973)},
        {QStringLiteral("deep-ocean"), QStringLiteral("Deep Ocean"), rgbF(0.133, 0.827, 0.933),
         rgbF(0.055, 0.647, 0.914)},
        {QStringLiteral("rose-plum"), QStringLiteral("Rose + Plum"), rgbF(0.984, 0.443, 0.522),
         rgbF(0.655, 0.545, 0.98)},
        {QStringLiteral("amber-slate"), QStringLiteral("Amber + Slate"), rgbF(0.984, 0.749, 0.141),
         rgbF(0.58, 0.639, 0.722)},
        {QStringLiteral("sunset"), QStringLiteral("Sunset"), rgbF(0.984, 0.573, 0.235), rgbF(0.957, 0.447, 0.714)},
        {QStringLiteral("blue-steel"), QStringLiteral("Blue Steel"), rgbF(0.376, 0.647, 0.98),
         rgbF(0.231, 0.51, 0.965)},
        {QStringLiteral("indigo-night"), QStringLiteral("Indigo Night"), rgbF(0.388, 0.4, 0.945),
         rgbF(0.647, 0.706, 0.988)},
        {QStringLiteral("cyber-blue"), QStringLiteral("Cyber Blue"), rgbF(0.0, 0.898, 1.0), rgbF(0.325, 0.427, 0.996)},
        {QStringLiteral("coral-teal"), QStringLiteral("Coral + Teal"), rgbF(1.0, 0.42, 0.42),
         rgbF(0.306, 0.804, 0.769)},
    };
    return themes;
}

const ODTheme& ODTheme::defaultTheme()
{
    return all().front();
}

std::optional<ODTheme> ODTheme::withId(QStringView id)
{
    for (const ODTheme& theme : all()) {
        if (theme.id == id)
            return theme;
    }
    return std::nullopt;
}

} // namespace kestrov
