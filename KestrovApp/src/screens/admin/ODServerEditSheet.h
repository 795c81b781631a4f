#pragma once

#include "servers/ServerConfig.h"
#include "ssh/SSHCommandRunner.h"

#include <QDialog>
#include <QFuture>

#include <functional>
#include <optional>

class QLabel;
class QMessageBox;
class QTimer;

namespace kestrov {

class ODButton;
class ElidedLabel;
class ODDot;
class ODField;
class ODProcessSpinner;
class ODToggleRow;
class TelemetryStore;

// Tries a connection to a server with an optional password in place of the saved one.
using ServerConnectionTest
    = std::function<QFuture<ConnectionTestOutcome>(const ServerConfig& server, const std::optional<QString>& password)>;

// The modal editor of one server record, over a copy of it (the draft) that reaches the server list only through
// "save server". Typed passwords never stay in the record: saving moves them into the secret store under the
// record's account first. The Keychain buttons and the connection test act at once without saving; delete asks
// first. Results that arrive after the sheet has gone are dropped.
class ODServerEditSheet : public QDialog {
    Q_OBJECT

public:
    // The sheet's width and its greatest height. It ends a section's gap below the last section that fits whole
    // in that height, so the edge of its scrolling part, right above the action bar, cuts no field.
    static constexpr QSize sheetSize{560, 640};

    ODServerEditSheet(TelemetryStore& store,
                      ServerConnectionTest test,
                      const ServerConfig& draft,
                      bool isNewRecord,
                      QWidget* parent = nullptr);

    const ServerConfig& draft() const { return m_draft; }
    bool isNewRecord() const { return m_isNewRecord; }
    // The trimmed name and host are both non-empty.
    bool canSave() const;
    QString title() const;
    // The delete confirmation's title: "Delete <name>?", "this server" for an empty name.
    QString deleteTitle() const;
    bool hasStoredPassword() const { return m_hasStoredPassword; }
    bool isTesting() const { return m_testing; }

    void save();
    void test();
    void saveKeychainPassword();
    void clearKeychainPassword();
    // Shows the delete confirmation; its "Delete" removes the record.
    void confirmDelete();
    QMessageBox* deleteConfirmation() const { return m_confirmation; }

signals:
    // The record was deleted from the list.
    void deleted();

private:
    struct Message {
        QString text;
        bool isError = false;
    };

    QWidget* makeHeader();
    QWidget* makeIdentitySection();
    QWidget* makeKeychainSection();
    QWidget* makeSudoSection();
    QWidget* makeAgentSection();
    QWidget* makeTestSection();
    QWidget* makeActionBar();
    ODField* field(const QString& label, const QString& placeholder, bool secure, bool monospaced, const QString& name);

    void deleteRecord();
    void accountEdited();
    void askKeychainStatus();
    void showDraft();
    void showState();
    static void showMessage(QLabel* label, const std::optional<Message>& message);

    TelemetryStore& m_store;
    ServerConnectionTest m_test;
    ServerConfig m_draft;
    const bool m_isNewRecord;
    std::optional<Message> m_keychainMessage;
    std::optional<Message> m_saveMessage;
    bool m_testing = false;
    bool m_saving = false;
    std::optional<ConnectionTestOutcome> m_testResult;
    bool m_hasStoredPassword = false;
    quint64 m_statusRequest = 0;
    QTimer* m_statusDelay;

    ElidedLabel* m_title = nullptr;
    ODField* m_name = nullptr;
    ODField* m_host = nullptr;
    ODField* m_user = nullptr;
    ODField* m_port = nullptr;
    ODField* m_identityFile = nullptr;
    ODField* m_password = nullptr;
    ODField* m_tags = nullptr;
    ODToggleRow* m_strictHostKeys = nullptr;
    ODToggleRow* m_enabled = nullptr;
    ODDot* m_statusDot = nullptr;
    QLabel* m_status = nullptr;
    ODField* m_newPassword = nullptr;
    ODButton* m_saveKeychain = nullptr;
    ODButton* m_clearKeychain = nullptr;
    QLabel* m_keychainLine = nullptr;
    ODField* m_sudoPassword = nullptr;
    ODField* m_processCap = nullptr;
    ODToggleRow* m_sudo = nullptr;
    ODField* m_agentPort = nullptr;
    ODToggleRow* m_agent = nullptr;
    ODField* m_managerPath = nullptr;
    ODField* m_managerPython = nullptr;
    QLabel* m_agentNote = nullptr;
    ODButton* m_testButton = nullptr;
    ODProcessSpinner* m_spinner = nullptr;
    QLabel* m_testLine = nullptr;
    QLabel* m_testDetail = nullptr;
    ODButton* m_delete = nullptr;
    QLabel* m_saveLine = nullptr;
    ODButton* m_saveButton = nullptr;
    QMessageBox* m_confirmation = nullptr;
};

} // namespace kestrov
