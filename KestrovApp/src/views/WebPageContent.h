#pragma once

#include "triage/http/HttpExchange.h"
#include "views/WebPageLoadState.h"

class QTextDocument;

namespace kestrov {

// How a fetched page becomes what the preview shows, without running anything it carries.
namespace WebPageContent {

// The fewest characters of visible text that make a page worth showing.
inline constexpr qsizetype minimumVisibleCharacters = 11;

// Puts the answer's body into `document`: markup as rich text, other text (plain, JSON, XML) as it is, anything
// else (images, binaries) as nothing. The body is decoded by the charset the answer declares, else the one the
// markup declares, else as UTF-8.
void load(QTextDocument& document, const HttpResponse& response);

// The characters of text a reader sees in the document, white space at either end not counted.
qsizetype visibleCharacters(const QTextDocument& document);

// loaded with enough visible text, blank otherwise.
WebPageLoadState stateFor(qsizetype visibleCharacters);

} // namespace WebPageContent

} // namespace kestrov
