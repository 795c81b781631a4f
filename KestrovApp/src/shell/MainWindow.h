#pragma once

#include <QMainWindow>

namespace kestrov {

// The application's one main window. Screens are added to it as they are built.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace kestrov
