#pragma once

#include "screens/hardware/HardwareFigures.h"
#include "stage/ODScreen.h"

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kestrov {

class ODCard;
class ODGPUDetailSheet;
class ODHardwareSensorsRow;
class ODHardwareServerSection;
class ODScreenHeading;

// Every server's GPUs as cards (or a notice for a server without GPUs) and, below them, one sensors row, drawn
// from the stage context alone. While the screen is visible in a shown window it counts itself among the store's
// hardware viewers, which makes the store refresh at its faster period; leaving the section, minimising or hiding
// the window, or discarding the screen takes it out again, at most once per time it went in.
class ODHardwareScreen : public ODScreen {
    Q_OBJECT

public:
    // GPU cards that come or go fade, and the grid moves to its new places, over this; at once while the viewer
    // asks for less motion.
    static constexpr double cardTransitionSeconds = 0.25;

    explicit ODHardwareScreen(const ODScreenServices& services, QWidget* parent = nullptr);
    ~ODHardwareScreen() override;

    void setStageContext(const ODStageContext& context) override;

    // The GPU whose detail is chosen, resolved in the newest snapshot; none once it or its server is gone.
    const std::optional<ODHardwareGPUKey>& gpuDetailKey() const { return m_gpuDetailKey; }
    std::optional<ODHardwareSelectedGPU> selectedGPU() const;
    // Chooses a GPU's detail, as clicking its card does, and opens its sheet; clearGPUDetail() forgets the choice
    // and closes the sheet, as does a snapshot without the GPU.
    void openGPU(const QUuid& serverID, qint64 index);
    void clearGPUDetail();

    // Replaces the clock that ages the load card's reading (captures).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    ODScreenHeading* heading() const { return m_heading; }
    bool showsEmptyState() const;
    const QList<ODHardwareServerSection*>& sections() const { return m_sections; }
    ODHardwareSensorsRow* sensorsRow() const { return m_sensors; }
    bool isCountedAsViewer() const { return m_counted; }
    // The open GPU sheet; none while no GPU is chosen.
    ODGPUDetailSheet* gpuSheet() const { return m_sheet; }

signals:
    void gpuDetailKeyChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateHeading();
    void syncSections();
    void leaveViewers();
    void syncSheet();

    ODScreenServices m_services;
    ODStageContext m_context;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    ODScreenHeading* m_heading = nullptr;
    ODCard* m_empty = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_sectionColumn = nullptr;
    QList<ODHardwareServerSection*> m_sections;
    ODHardwareSensorsRow* m_sensors = nullptr;
    std::optional<ODHardwareGPUKey> m_gpuDetailKey;
    ODGPUDetailSheet* m_sheet = nullptr;
    bool m_counted = false;
};

} // namespace kestrov
