#pragma once

#include "design/motion/KeyedRowList.h"
#include "design/surfaces/ODCard.h"
#include "model/ConnectionSource.h"
#include "screens/sessions/cards/ODConnectionSourceRow.h"

#include <functional>
#include <memory>

namespace kestrov {

class ODEmptyState;
class ODEyebrow;

// The places the viewer signs in from, one button per origin in the given order; choosing one hands it to
// `onOpen`. Without origins, an empty state.
class ODConnectionSourcesCard : public ODCard {
    Q_OBJECT

public:
    explicit ODConnectionSourcesCard(std::function<void(const ConnectionSource&)> onOpen, QWidget* parent = nullptr);

    void setSources(const QList<ConnectionSource>& sources);
    const QList<ODConnectionSourceRow*>& rows() const { return m_rows->rows(); }
    ODEyebrow* eyebrow() const { return m_eyebrow; }
    bool showsEmptyState() const;

private:
    std::function<void(const ConnectionSource&)> m_onOpen;
    ODEyebrow* m_eyebrow;
    ODEmptyState* m_empty;
    QWidget* m_list;
    std::unique_ptr<KeyedRowList<ODConnectionSourceRow>> m_rows;
};

} // namespace kestrov
