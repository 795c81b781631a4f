#pragma once

#include "design/surfaces/ODCard.h"
#include "screens/sessions/figures/SessionsFigures.h"

namespace kestrov {

class ODActiveSessionHeader;
class ODSessionDetailLine;

// The active session: the server's state with the viewer's role, then the user, the server and, when the viewer
// is connected from somewhere, the origin.
class ODActiveSessionCard : public ODCard {
    Q_OBJECT

public:
    explicit ODActiveSessionCard(QWidget* parent = nullptr);

    void setFigures(const ODActiveSessionFigures& figures);
    ODActiveSessionHeader* header() const { return m_header; }
    ODSessionDetailLine* userLine() const { return m_user; }
    ODSessionDetailLine* serverLine() const { return m_server; }
    ODSessionDetailLine* originLine() const { return m_origin; }

private:
    ODActiveSessionHeader* m_header;
    ODSessionDetailLine* m_user;
    ODSessionDetailLine* m_server;
    ODSessionDetailLine* m_origin;
};

} // namespace kestrov
