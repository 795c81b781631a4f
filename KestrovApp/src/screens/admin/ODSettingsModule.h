#pragma once

#include "stage/ODScreen.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;

namespace kestrov {

class ElidedLabel;
class ODDot;
class ODField;
class ODSegments;
class ODThemePicker;
class ODToggleRow;
class OpenRouterKeySetting;
class ThemeStore;
enum class StoreField;

// Every preference the user can change, in one place; each control takes effect at once. Data source and role,
// the OpenRouter key (in the secret store) and launch at login, the four notification opt-ins, the interface
// options, the about block, the accent theme, and the copilot model with the `claude` tool it would run. The
// theme store is the screen's own; the tool is looked for each time the screen is shown.
class ODSettingsModule : public ODScreen {
    Q_OBJECT

public:
    explicit ODSettingsModule(const ODScreenServices& services, QWidget* parent = nullptr);
    // An edit of the key still waiting is written.
    ~ODSettingsModule() override;

    void setStageContext(const ODStageContext& context) override;

    // Where the screen looks for `claude` when it is shown, in order: the copilot's search paths under the
    // user's home unless replaced.
    void setClaudeCandidates(std::function<QStringList()> candidates);
    // The `claude` executable found the last time the screen was shown; none before.
    const std::optional<QString>& copilotBinary() const { return m_copilotBinary; }
    OpenRouterKeySetting* keySetting() const { return m_key; }
    ThemeStore* themeStore() const { return m_themeStore; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeSourceCard();
    QWidget* makeKeyCard();
    QWidget* makeNotificationsCard();
    QWidget* makeInterfaceCard();
    QWidget* makeAboutCard();
    QWidget* makeThemeCard();
    QWidget* makeCopilotCard();

    void followStore(StoreField field);
    void followPreference(const QString& key);
    void showMode();
    void showRules();
    void showAbout();
    void showModel();
    void showKeyError();
    void showRecipientsError(const std::optional<QString>& error);
    void detectClaude();
    void showClaude();

    ODScreenServices m_services;
    ODStageContext m_context;
    std::function<QStringList()> m_claudeCandidates;
    std::optional<QString> m_copilotBinary;
    ThemeStore* m_themeStore;
    OpenRouterKeySetting* m_key = nullptr;

    ODSegments* m_mode = nullptr;
    QLabel* m_scope = nullptr;
    ODField* m_keyField = nullptr;
    QLabel* m_keyError = nullptr;
    ODToggleRow* m_launch = nullptr;
    QList<ODToggleRow*> m_rules;
    ODField* m_recipients = nullptr;
    QLabel* m_recipientsError = nullptr;
    ODToggleRow* m_reduceMotion = nullptr;
    ODToggleRow* m_menubarOnly = nullptr;
    QList<QWidget*> m_aboutRows;
    QList<QLabel*> m_aboutKeys;
    QList<ElidedLabel*> m_aboutValues;
    ODSegments* m_model = nullptr;
    QLabel* m_modelHint = nullptr;
    QLabel* m_modelCost = nullptr;
    ODDot* m_cliDot = nullptr;
    ElidedLabel* m_cliPath = nullptr;
};

} // namespace kestrov
