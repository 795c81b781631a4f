#pragma once

#include "model/AppSnapshot.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QUuid>

namespace kestrov {

// What of a snapshot names someone other than one user: the other accounts (of processes, runs, sign-ins, sockets,
// usage rows, recorder entries, events and alert entries), their process ids, the runs not the user's and the
// remote addresses only others use. The last check of the user's view: a text that still holds one of them after
// the view kept what is the user's does not reach the user.
class ForeignMentions {
public:
    // `username` trimmed and not empty; `ownPIDs` the user's processes, `ownRuns` the runs the view keeps.
    ForeignMentions(const AppSnapshot& snapshot,
                    const QString& username,
                    const QSet<qint64>& ownPIDs,
                    const QSet<QUuid>& ownRuns);

    // Whether `text` names another account (as a whole word, as written), a process of theirs ("pid 4242"), a run
    // that is not the user's (ignoring case) or an address only they use.
    bool in(QStringView text) const;

private:
    QRegularExpression m_words; // accounts and addresses; never matches when there are none
    QSet<qint64> m_pids;
    QStringList m_runNames;
};

} // namespace kestrov
