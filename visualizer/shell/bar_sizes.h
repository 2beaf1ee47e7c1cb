// The smallest sizes of the side bars and of their pages. GTK draws a
// scroll bar squeezed below its own minimum length with a failed check on
// standard error, so a page is never smaller than its two scroll bars need.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/gdicmn.h>

namespace txm::visualizer {

// A page (a list or a tree) holds both scroll bars, each four bar widths long.
wxSize bar_page_min_size();
// A bar of such pages under the book's tab strip: at least 40 by 40.
wxSize bar_min_size(const wxAuiNotebook* book);

}  // namespace txm::visualizer
