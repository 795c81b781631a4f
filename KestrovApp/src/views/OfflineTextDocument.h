#pragma once

#include <QTextDocument>

namespace kestrov {

// A text document that never fetches what a page refers to: images, style sheets and any other resource,
// whether on the network, in a local file or inline, stay absent, so showing a page reads nothing and sends
// nothing.
class OfflineTextDocument : public QTextDocument {
    Q_OBJECT

public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace kestrov
