#pragma once

#include <QString>

namespace kestrov {

// Where a web-page preview stands: the fetch failed (with the failure's description), still runs, ended in a page
// with text to show, or ended in a page without any.
struct WebPageLoadState {
    enum class Kind { failed, loading, loaded, blank };

    Kind kind = Kind::loading;
    QString message; // the failure's description, for failed

    static WebPageLoadState failed(const QString& message) { return {Kind::failed, message}; }
    static WebPageLoadState loading() { return {Kind::loading, {}}; }
    static WebPageLoadState loaded() { return {Kind::loaded, {}}; }
    static WebPageLoadState blank() { return {Kind::blank, {}}; }

    bool operator==(const WebPageLoadState&) const = default;
};

} // namespace kestrov
