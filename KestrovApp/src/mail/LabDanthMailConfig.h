#pragma once

#include "events/LabDanthEventKind.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace kestrov {

class Preferences;

// The lab mail settings, read from the preferences afresh for every mail so that a change applies to the next one.
struct LabDanthMailConfig {
    // Never empty unless the build has no default recipient and the preference names none.
    QStringList recipients;
    // The preference's token, as stored; the secret store's token, when there is one, goes first.
    QString notifyToken;
    // The agent's loopback port in place of the server record's; only 1 or more.
    std::optional<qint64> agentPortOverride;
    QList<LabDanthEventKind> muteKinds;
    QSet<QUuid> muteRunIDs;

    bool operator==(const LabDanthMailConfig&) const = default;

    bool mutes(LabDanthEventKind kind, const std::optional<QUuid>& runID) const;

    static LabDanthMailConfig read(const Preferences& preferences,
                                   const QStringList& defaultRecipients = builtInRecipients());

    // The addresses of the stored text's entries (MailAddresses: cut at the commas between entries, each trimmed of
    // blanks and line breaks); an entry that is no address, or holds a control character, is left out.
    static QStringList parseRecipients(QStringView text);
    // The deployment's one address, set when the program is built (KESTROV_DEFAULT_MAIL_RECIPIENT); none when
    // the build names none.
    static QStringList builtInRecipients();

    // What a recipients field shows: the stored text as the user typed it, or the built-in addresses while nothing
    // is stored. Every field that edits the recipients stores its text as typed under "labdanth.email.recipients".
    static QString recipientsText(const Preferences& preferences);
    // A recipients field's placeholder: two example addresses.
    static QString recipientsPlaceholder();
};

} // namespace kestrov
