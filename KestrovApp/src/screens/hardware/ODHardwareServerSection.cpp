#include "screens/hardware/ODHardwareServerSection.h"

#include "design/components/ODEyebrow.h"
#include "design/layout/FillGridLayout.h"
#include "design/motion/WidgetFades.h"
#include "design/tokens/ODColor.h"
#include "screens/hardware/HardwareFigures.h"
#include "screens/hardware/ODGPUCard.h"
#include "screens/hardware/ODHardwareNoGPUNotice.h"

#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kestrov {

namespace {

QList<qint64> indexes(const ServerSummary& server)
{
    QList<qint64> list;
    for (const GPUStat& gpu : server.gpus)
        list.append(gpu.index);
    return list;
}

} // namespace

ODHardwareServerSection::ODHardwareServerSection(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_eyebrow = new ODEyebrow({QString(), std::nullopt, ODColor::teal});
    column->addWidget(m_eyebrow);

    // The grid or the notice, whichever is not hidden.
    m_grid = new QWidget;
    m_grid->setSizePolicy(policy);
    m_gridLayout = new FillGridLayout(ODFillGridLayout{220, 12, 2}, m_grid);
    m_fades = new WidgetFades(m_grid);
    m_notice = new ODHardwareNoGPUNotice;
    m_notice->hide();
    column->addWidget(m_grid);
    column->addWidget(m_notice);
}

void ODHardwareServerSection::setServer(const ServerSummary& server)
{
    const QList<qint64> before = indexes(m_server);
    const bool sameGPUs = indexes(server) == before && m_cards.size() == server.gpus.size();
    const bool first = !m_shown;
    m_shown = true;
    m_server = server;
    m_eyebrow->setValue({HardwareFigures::eyebrowText(server), std::nullopt, ODColor::teal});
    m_notice->setValue(server.name);
    if (!sameGPUs)
        rebuildCards(before);
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setGPU(server.gpus[i]);
        // The server's first GPUs simply stand; a GPU that joins later comes in.
        if (!sameGPUs && !first && !before.contains(server.gpus[i].index) && m_fades->animates())
            m_cards[i]->appear();
    }
    m_grid->setHidden(server.gpus.isEmpty());
    m_notice->setHidden(!server.gpus.isEmpty());
}

bool ODHardwareServerSection::showsNotice() const
{
    return !m_notice->isHidden();
}

void ODHardwareServerSection::setMotion(const Motion& motion)
{
    m_fades->setMotion(motion);
}

// `before`: the GPU indexes of the cards shown until now, in their order.
void ODHardwareServerSection::rebuildCards(const QList<qint64>& before)
{
    const QList<ODGPUCard*> old = std::exchange(m_cards, {});
    for (const GPUStat& gpu : m_server.gpus) {
        auto* card = new ODGPUCard;
        card->setObjectName(QStringLiteral("gpu-") + QString::number(gpu.index));
        const qint64 index = gpu.index;
        connect(card, &QAbstractButton::clicked, this, [this, index] { emit openGPU(index); });
        m_gridLayout->addWidget(card);
        m_cards.append(card);
    }
    // A GPU that stays moves from its old card's place to its new card's; one that left fades where it stood.
    for (qsizetype i = 0; i < old.size(); ++i) {
        const qsizetype stays = i < before.size() ? indexes(m_server).indexOf(before[i]) : -1;
        if (stays >= 0)
            m_fades->glide(old[i], m_cards[stays]);
        else
            m_fades->leave(old[i]);
    }
    qDeleteAll(old);
}

} // namespace kestrov
