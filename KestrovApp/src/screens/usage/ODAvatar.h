#pragma once

#include <QWidget>

class QPainter;

namespace kestrov {

class ODStudentDirectory;

// A person's face: their photo from the directory, filled into a circle with a faint ring, or their initials on a
// disc of their name's gradient. Its accessible name is the person's full name, else the user name.
class ODAvatar : public QWidget {
    Q_OBJECT

public:
    ODAvatar(const ODStudentDirectory& directory, qreal size, qreal initialsSize, QWidget* parent = nullptr);

    void setUsername(const QString& username);
    const QString& username() const { return m_username; }
    bool showsPhoto() const;

    QSize sizeHint() const override;

    // Draws the avatar of `username` into the square `box` (for cards that paint their avatars themselves).
    static void paint(QPainter& painter,
                      const QRectF& box,
                      const QString& username,
                      qreal initialsSize,
                      const ODStudentDirectory& directory,
                      qreal pixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ODStudentDirectory& m_directory;
    qreal m_size;
    qreal m_initialsSize;
    QString m_username;
};

} // namespace kestrov
