#pragma once

// What the photo network's login check asks of the application: to open the
// publish screen once the login is confirmed.
class IInstagramAppDelegate {
public:
    virtual ~IInstagramAppDelegate() = default;
    virtual void showPostToigViewController() = 0;
    virtual void showLoadingView(bool show) { }
};
