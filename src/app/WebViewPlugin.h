// The web view of the publicity tab lives in a plug-in of its own, so the program neither links
// nor loads the web engine until the tab first needs a page from the network, and runs without
// it where the plug-in is not installed. This header is all the program and the plug-in share;
// which navigations a page may make is decided here, in the program, not in the plug-in.
#pragma once

#include <QWidget>
#include <QtPlugin>
#include <functional>

class QUrl;

namespace od {

// How a page asks to go somewhere, as far as the program's rules tell them apart.
enum class TNavigationKind {
  // A link was followed: the engine says so for the user's click, and as well for a script that
  // changes the address after the page has loaded; the program tells them apart.
  LinkClicked,
  // A link or a script opened a new window, while the engine counts it as the user's doing (a
  // script's pop-up with no click before never comes).
  NewWindow,
  FormSubmitted, // a form was sent
  Script,        // a script changed the address, as far as the engine tells
  // An address given to the view, a redirect, reload, back or forward. A script that changes
  // the address while the page loads, and a refresh, come as redirects.
  Other,
};

// What the view does with a navigation.
enum class TNavigationVerdict {
  Load,        // goes ahead in the view (for a new window: the view shows it instead)
  OpenOutside, // not in the view: the program hands the address to the user's browser
  Refuse,      // nowhere
};

// What the program tells the plug-in's view; each is called on the GUI thread.
struct TWebViewHooks {
  std::function<TNavigationVerdict(const QUrl& aUrl, TNavigationKind aKind, bool aIsMainFrame)>
      Judge;
  std::function<void(const QUrl& aUrl)> OpenOutside;
  // The page could not be loaded (a load that another navigation cut short is no failure).
  std::function<void()> LoadFailed;
};

// A web view made by the plug-in. The widget is owned by its parent; deleting it deletes this.
class TWebView {
public:
  virtual ~TWebView() = default;
  virtual QWidget* Widget() = 0;
  virtual void Load(const QUrl& aAddress) = 0;
};

// The plug-in's root object.
class TWebViewFactory {
public:
  virtual ~TWebViewFactory() = default;
  virtual TWebView* CreateView(QWidget* aParent, TWebViewHooks aHooks) = 0;
};

} // namespace od

#define OD_WEB_VIEW_IID "org.ovrimo.OvrimoDezire.WebView/1"
Q_DECLARE_INTERFACE(od::TWebViewFactory, OD_WEB_VIEW_IID)
