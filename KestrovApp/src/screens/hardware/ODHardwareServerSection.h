#pragma once

#include "model/ServerSummary.h"

#include <QWidget>

namespace kestrov {

class ODEyebrow;
class ODGPUCard;
class ODHardwareNoGPUNotice;
class FillGridLayout;
class WidgetFades;
struct Motion;

// One server on the hardware screen: its eyebrow line, then its GPUs as cards in at most two columns of at least
// 220 pixels, in the server's own order, or the dashed notice when it reports none. Cards keep their state while
// the server's GPU indexes stay the same. When they change, over the section's motion, a GPU that joins fades in
// from above, one that leaves fades out where it stood, and the others move to their new places.
class ODHardwareServerSection : public QWidget {
    Q_OBJECT

public:
    explicit ODHardwareServerSection(QWidget* parent = nullptr);

    void setMotion(const Motion& motion);
    void setServer(const ServerSummary& server);
    const WidgetFades& cardFades() const { return *m_fades; }
    const ServerSummary& server() const { return m_server; }

    ODEyebrow* eyebrow() const { return m_eyebrow; }
    const QList<ODGPUCard*>& cards() const { return m_cards; }
    bool showsNotice() const;

signals:
    // A GPU card was activated; `index` is the GPU's.
    void openGPU(qint64 index);

private:
    void rebuildCards(const QList<qint64>& before);

    ServerSummary m_server;
    ODEyebrow* m_eyebrow = nullptr;
    QWidget* m_grid = nullptr;
    FillGridLayout* m_gridLayout = nullptr;
    ODHardwareNoGPUNotice* m_notice = nullptr;
    QList<ODGPUCard*> m_cards;
    WidgetFades* m_fades = nullptr;
    bool m_shown = false;
};

} // namespace kestrov
