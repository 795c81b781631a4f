#pragma once

// The case tables that the command runner's and the tunnel's tests share: both build their argument
// lists from the same parts, choose a password the same way and refuse the same records.
#include "support/RunnerTestSupport.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <ostream>
#include <utility>

namespace kestrov::test {

// A change to exampleServer() and what it makes of the argument list's common parts. The options
// are the defaults of the key-only list with `replacedOptions` ("from" -> "to") put in.
struct SSHArgumentsCase {
    const char* name;
    void (*change)(ServerConfig&);
    bool hasPassword;
    QList<std::pair<const char*, const char*>> replacedOptions;
    QStringList keyAndJumpHost; // "-i" and "-J" with their values, as ssh gets them
    QStringList destination; // "-p", the port and the destination
};

inline void PrintTo(const SSHArgumentsCase& c, std::ostream* out)
{
    *out << c.name;
}

// `options` with each option the case replaces put in.
inline QStringList withReplacedOptions(QStringList options, const SSHArgumentsCase& c)
{
    for (const auto& [from, to] : c.replacedOptions) {
        for (QString& option : options) {
            if (option == QLatin1StringView(from))
                option = QString::fromUtf8(to);
        }
    }
    return options;
}

inline QList<SSHArgumentsCase> sshArgumentsCases()
{
    const QStringList defaultDestination{QStringLiteral("-p"), QStringLiteral("22"), QStringLiteral("alice@gpu-1.lab")};
    return {
        {"keyOrAgent", [](ServerConfig&) {}, false, {}, {}, defaultDestination},
        {"passwordKeyAndJumpHost",
         [](ServerConfig& s) {
             s.identityFile = QStringLiteral(" ~/.ssh/id_ed25519\n");
             s.proxyJump = QStringLiteral("  bastion@jump.lab:2222 ");
         },
         true,
         {},
         {QStringLiteral("-i"), QStringLiteral("/home/alice/.ssh/id_ed25519"), QStringLiteral("-J"),
          QStringLiteral("bastion@jump.lab:2222")},
         defaultDestination},
        {"blankKeyAndJumpHostAddNothing",
         [](ServerConfig& s) {
             s.identityFile = QStringLiteral("  ");
             s.proxyJump = QStringLiteral("\n");
         },
         false,
         {},
         {},
         defaultDestination},
        {"keyPathOfAnotherUserIsNotExpanded",
         [](ServerConfig& s) { s.identityFile = QStringLiteral("~bob/key"); },
         false,
         {},
         {QStringLiteral("-i"), QStringLiteral("~bob/key")},
         defaultDestination},
        {"connectTimeoutZeroBecomesOne",
         [](ServerConfig& s) { s.connectTimeoutSeconds = 0; },
         false,
         {{"ConnectTimeout=8", "ConnectTimeout=1"}},
         {},
         defaultDestination},
        {"negativeConnectTimeoutBecomesOne",
         [](ServerConfig& s) { s.connectTimeoutSeconds = -5; },
         false,
         {{"ConnectTimeout=8", "ConnectTimeout=1"}},
         {},
         defaultDestination},
        {"strictHostKeys",
         [](ServerConfig& s) { s.strictHostKeyChecking = true; },
         false,
         {{"StrictHostKeyChecking=accept-new", "StrictHostKeyChecking=yes"}},
         {},
         defaultDestination},
        {"blankUserLeavesTheHostAlone",
         [](ServerConfig& s) {
             s.user = QStringLiteral(" ");
             s.port = 2222;
         },
         false,
         {},
         {},
         {QStringLiteral("-p"), QStringLiteral("2222"), QStringLiteral("gpu-1.lab")}},
    };
}

// The options that a password adds to an argument list.
inline QStringList passwordOptions()
{
    return sshOptions(
        {"NumberOfPasswordPrompts=1", "PreferredAuthentications=publickey,password,keyboard-interactive"});
}

// Where a child's password comes from and what it signs in with. Only the runner takes an override.
struct PasswordCase {
    const char* name;
    std::optional<const char*> override;
    PasswordSources sources;
    std::optional<const char*> signsInWith; // none: no askpass, batch mode
};

inline void PrintTo(const PasswordCase& c, std::ostream* out)
{
    *out << c.name;
}

inline QList<PasswordCase> passwordCases()
{
    return {
        {"noneAnywhere", {}, {}, {}},
        {"blankRecordPasswordDoesNotCount", {}, {{}, false, " \t\n", {}}, {}},
        {"recordPasswordTrimmed", {}, {{}, false, "  it's $me \n", {}}, "it's $me"},
        {"savedWinsOverTheRecord", {}, {"saved pw", false, "record", ":7"}, "saved pw"},
        {"emptySavedPasswordStillCounts", {}, {"", false, "record", {}}, ""},
        {"overrideWinsOverBoth", "typed \"pw\"", {"saved", false, "record", {}}, "typed \"pw\""},
        {"emptyOverrideStillCounts", "", {"saved", false, {}, ":0.0"}, ""},
        {"unreadableStoreCountsAsNoSavedPassword", {}, {{}, true, "record", {}}, "record"},
    };
}

// The cases without an override, for children that take none.
inline QList<PasswordCase> passwordCasesWithoutOverride()
{
    QList<PasswordCase> cases;
    for (const PasswordCase& c : passwordCases()) {
        if (!c.override)
            cases << c;
    }
    return cases;
}

// A record that ssh must never be given, and the text that says why.
struct UnusableServerCase {
    const char* name;
    void (*change)(ServerConfig&);
    const char* message;
};

inline void PrintTo(const UnusableServerCase& c, std::ostream* out)
{
    *out << c.name;
}

inline QList<UnusableServerCase> unusableServerCases()
{
    return {
        {"hostLikeAnOption", [](ServerConfig& s) { s.host = QStringLiteral("-oProxyCommand=touch /tmp/x"); },
         "SSH cannot use this server's host name: it begins with \"-\", which ssh would take for an option."},
        {"hostWithABlank", [](ServerConfig& s) { s.host = QStringLiteral("gpu 1"); },
         "SSH cannot use this server's host name: it contains white space or a control character."},
        {"hostWithALineBreak", [](ServerConfig& s) { s.host = QStringLiteral("gpu-1\n"); },
         "SSH cannot use this server's host name: it contains white space or a control character."},
        {"hostWithADelete", [](ServerConfig& s) { s.host = QStringLiteral("gpu\x7f"); },
         "SSH cannot use this server's host name: it contains white space or a control character."},
        {"userLikeAnOption", [](ServerConfig& s) { s.user = QStringLiteral(" -oProxyCommand=x"); },
         "SSH cannot use this server's user name: it begins with \"-\", which ssh would take for an option."},
        {"userWithATab", [](ServerConfig& s) { s.user = QStringLiteral("al\tice"); },
         "SSH cannot use this server's user name: it contains white space or a control character."},
        {"jumpHostLikeAnOption", [](ServerConfig& s) { s.proxyJump = QStringLiteral("-oProxyCommand=x"); },
         "SSH cannot use this server's jump host: it begins with \"-\", which ssh would take for an option."},
        {"jumpHostWithABlank", [](ServerConfig& s) { s.proxyJump = QStringLiteral("jump host"); },
         "SSH cannot use this server's jump host: it contains white space or a control character."},
        {"jumpHostWithACommand", [](ServerConfig& s) { s.proxyJump = QStringLiteral("jump$(id)"); },
         "SSH cannot use this server's jump host: it contains \"$\", which the shell treats specially (none of "
         ";&|$`'\"\\<>() may appear)."},
        {"jumpHostWithASemicolon", [](ServerConfig& s) { s.proxyJump = QStringLiteral("jump;id"); },
         "SSH cannot use this server's jump host: it contains \";\", which the shell treats specially (none of "
         ";&|$`'\"\\<>() may appear)."},
    };
}

} // namespace kestrov::test
