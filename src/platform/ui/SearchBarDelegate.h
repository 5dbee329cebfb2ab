/*
 * Declares the callbacks a search bar makes, each with a default body, so that a delegate
 * overrides only what it needs; the two that ask a question answer true by default, which lets
 * editing begin and end.
 */
#pragma once

#include <string>

namespace zx {

class SearchBar;

// Follows a search bar's editing and its buttons.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) { }
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) { }
    virtual void searchBarTextDidChange(SearchBar&, const std::string& searchText) { }
    virtual void searchBarSearchButtonClicked(SearchBar&) { }
    virtual void searchBarCancelButtonClicked(SearchBar&) { }
    virtual void searchBarBookmarkButtonClicked(SearchBar&) { }
};

}
