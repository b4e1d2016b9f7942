#include "app/TPublicityView.h"

TPublicityView::TPublicityView(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("wb1"));
}

TPublicityView::~TPublicityView() = default;

void TPublicityView::SetAddress(const QUrl& aAddress) {
  FAddress = aAddress;
}
