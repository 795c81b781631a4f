#pragma once

#include "model/KestrovAlert.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrov {

// What the popover's alert banner shows and the address it offers to triage. Pure.
namespace MenuAlertBannerModel {

// The first public IPv4 address in a text: the text is cut at blanks, commas, semicolons, brackets of every
// kind, angle brackets and quotes; each piece loses sentence punctuation (. : / ! ?) at its ends and yields the
// address it is, or the one before its port. Private and reserved addresses are passed over.
std::optional<QString> firstPublicIPv4(QStringView text);

// The message's address, else the title's: the message is searched first.
std::optional<QString> triageAddress(const KestrovAlert& alert);

// Red and an octagon for a critical alert; orange and a triangle otherwise.
QColor severityColor(const KestrovAlert& alert);
QString severitySymbol(const KestrovAlert& alert);

// "Open the live map and run Opus 4.7 triage on <address>", or empty without an address.
QString helpText(const KestrovAlert& alert);

} // namespace MenuAlertBannerModel

} // namespace kestrov
