// The maker's publicity page, shown in the main window's "Publicidade" tab. The web engine is
// started only when the view is first shown, so the main window never waits for it.
#pragma once

#include <QUrl>
#include <QWidget>

class TPublicityView : public QWidget {
  Q_OBJECT
public:
  explicit TPublicityView(QWidget* aParent = nullptr);
  ~TPublicityView() override;

  // The page to show; an empty address shows the program's own page.
  void SetAddress(const QUrl& aAddress);
  QUrl Address() const { return FAddress; }

private:
  QUrl FAddress;
};
