#include "screens/usage/ODAvatar.h"

#include "design/format/ODFmt.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/usage/ODStudentDirectory.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

ODAvatar::ODAvatar(const ODStudentDirectory& directory, qreal size, qreal initialsSize, QWidget* parent)
    : QWidget(parent)
    , m_directory(directory)
    , m_size(size)
    , m_initialsSize(initialsSize)
{
    setFixedSize(sizeHint());
}

void ODAvatar::setUsername(const QString& username)
{
    if (username == m_username)
        return;
    m_username = username;
    setAccessibleName(m_directory.accessibleName(username));
    update();
}

bool ODAvatar::showsPhoto() const
{
    return m_directory.photo(m_username).has_value();
}

QSize ODAvatar::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void ODAvatar::paint(QPainter& painter,
                     const QRectF& box,
                     const QString& username,
                     qreal initialsSize,
                     const ODStudentDirectory& directory,
                     qreal pixelRatio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = int(std::lround(box.width()));
    if (const std::optional<QImage> photo = directory.avatar(username, side, pixelRatio)) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, *photo);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ODColor::panelBorder, 1));
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ODFmt::avatarGradient(username).brush(box));
        painter.drawEllipse(box);
        TextLine::draw(painter, box, ODFmt::initials(username), ODFont::title(initialsSize, QFont::Bold),
                       ODColor::canvas, Qt::AlignCenter);
    }
    painter.restore();
}

void ODAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), m_username, m_initialsSize, m_directory, devicePixelRatioF());
}

} // namespace kestrov
