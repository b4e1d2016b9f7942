#include "update/UpdateWizard.h"

#include <QCoreApplication>

bool UpdatesConfigured(QString* aWhyNot) {
  if (aWhyNot)
    *aWhyNot =
        QCoreApplication::translate("UpdateWizard", "Esta versão não tem servidor de atualização.");
  return false;
}

void RunUpdateWizard(QWidget*) {}
