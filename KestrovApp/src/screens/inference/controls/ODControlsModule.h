#pragma once

#include "stage/ODScreen.h"

#include <optional>

namespace kestrov {

class ODCard;
class ODScreenHeading;
class ODThresholdsCard;
class ODVLLMCard;
class ServerConfig;

// The Controls section: the primary server's vLLM model manager (the same server the AI Danth page shows) beside
// three local monitoring thresholds, or an empty card when no configured server has an inference manager. It keeps
// no state of its own; the inference-server card keeps its own while the primary server stays the same.
class ODControlsModule : public ODScreen {
    Q_OBJECT

public:
    explicit ODControlsModule(const ODScreenServices& services, QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    // The server the page drives, by the store's servers now.
    std::optional<ServerConfig> primaryServer() const;

    ODScreenHeading* heading() const { return m_heading; }
    // Both none while there is no primary server.
    ODVLLMCard* serverCard() const { return m_card; }
    ODThresholdsCard* thresholdsCard() const { return m_thresholds; }
    bool showsNoServer() const;

private:
    void render();

    ODScreenServices m_services;
    ODStageContext m_context;
    ODScreenHeading* m_heading = nullptr;
    ODCard* m_empty = nullptr;
    QWidget* m_cards = nullptr;
    ODVLLMCard* m_card = nullptr;
    ODThresholdsCard* m_thresholds = nullptr;
};

} // namespace kestrov
