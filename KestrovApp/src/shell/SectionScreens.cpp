#include "shell/SectionScreens.h"

#include "platform/WindowFitter.h"
#include "screens/admin/ODServersModule.h"
#include "screens/admin/ODSettingsModule.h"
#include "screens/alerts/ODAlertsScreen.h"
#include "screens/dashboard/ODDashboardScreen.h"
#include "screens/hardware/ODHardwareScreen.h"
#include "screens/inference/ODAIDanthModule.h"
#include "screens/inference/controls/ODControlsModule.h"
#include "screens/jobs/ODJobsScreen.h"
#include "screens/network/ODNetworkScreen.h"
#include "screens/placeholder/ODPlaceholderScreen.h"
#include "screens/processes/ODProcessesScreen.h"
#include "screens/runs/ODRunsScreen.h"
#include "screens/sessions/ODSessionsScreen.h"
#include "screens/story/ODLabStoryScreen.h"
#include "screens/terminal/ODTerminalScreen.h"
#include "screens/usage/ODUsageScreen.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODConnectionWizardView.h"

namespace kestrov::SectionScreens {

namespace {

SectionScreen placeholder(AppSection section, bool fillsStage = false)
{
    return {fillsStage,
            [section, fillsStage](const ODScreenServices&) { return new ODPlaceholderScreen(section, fillsStage); }};
}

} // namespace

SectionScreen forSection(AppSection section, LabDanthMailer* mailer)
{
    switch (section) {
    case AppSection::connectionMap:
        return {true, [](const ODScreenServices& services) { return new ODNetworkScreen(services); }};
    case AppSection::terminal:
        return {true, [](const ODScreenServices& services) { return new ODTerminalScreen(services); }};
    case AppSection::dashboard:
        return {false, [](const ODScreenServices& services) { return new ODDashboardScreen(services); }};
    case AppSection::hardware:
        return {false, [](const ODScreenServices& services) { return new ODHardwareScreen(services); }};
    case AppSection::processes:
        return {false, [](const ODScreenServices& services) { return new ODProcessesScreen(services); }};
    case AppSection::jobs:
        return {false, [](const ODScreenServices& services) { return new ODJobsScreen(services); }};
    case AppSection::runs:
        return {false, [](const ODScreenServices& services) { return new ODRunsScreen(services); }};
    case AppSection::myActivity:
        return {false, [](const ODScreenServices& services) { return new ODSessionsScreen(services); }};
    case AppSection::alerts:
        return {false, [](const ODScreenServices& services) { return new ODAlertsScreen(services); }};
    case AppSection::labStory:
        return {false, [mailer](const ODScreenServices& services) { return new ODLabStoryScreen(services, mailer); }};
    case AppSection::usage:
        return {false, [](const ODScreenServices& services) { return new ODUsageScreen(services); }};
    case AppSection::servers:
        return {false, [](const ODScreenServices& services) { return new ODServersModule(services); }};
    case AppSection::settings:
        return {false, [](const ODScreenServices& services) { return new ODSettingsModule(services); }};
    case AppSection::aiDanth:
        return {false, [](const ODScreenServices& services) { return new ODAIDanthModule(services); }};
    case AppSection::controls:
        return {false, [](const ODScreenServices& services) { return new ODControlsModule(services); }};
    }
    return placeholder(section);
}

QWidget*
makeWizard(const ODScreenServices& services, std::function<void()> onReachedDone, std::function<void()> onFinished)
{
    auto* wizard
        = new ConnectionWizardController(ConnectionWizardServices::program(services.store),
                                         WizardDefaults::deployment(), std::move(onReachedDone), std::move(onFinished));
    return new ODConnectionWizardView(wizard, services.preferences, WindowFitter::availableArea);
}

} // namespace kestrov::SectionScreens
