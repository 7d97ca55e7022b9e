#pragma once
// The system options without the window: the one row of PARAMETROS_DO_SISTEMA, the interval rule
// of the three up-downs, the check that keeps a proxy port out of range from being posted, and the
// last-run stamps, which the window shows and the timer alone writes.
#include <QList>
#include <QString>

#include "core/db/Table.h"

class ParametrosSistema {
 public:
  explicit ParametrosSistema(Database& banco);

  Table tblPARAMETROS_DO_SISTEMA;

  void FormCreate();  // opens the table; a failure goes on to the caller

  static constexpr int IntervaloMinimo = 0;
  static constexpr int IntervaloMaximo = 100;
  static constexpr int PortaMaxima = 65535;

  struct Intervalo {
    const char* campo;
    const char* nome;  // the caption of its group
  };
  static const QList<Intervalo>& Intervalos();  // cleanup, connection, backup

  // Writes the up-down's new value into its field when it lies within the limits; otherwise the
  // field keeps its value and the result says why.
  QString DefineIntervalo(const QString& campo, int valor);
  // The stored intervals that no up-down position can show, one line each; empty when all fit.
  QString IntervalosForaDosLimites() const;
  // The user's modem choice, into a row in edit.
  void cmbxModemChange(const QString& modem);

 private:
  void tblPARAMETROS_DO_SISTEMABeforePost(DataSet& t);
};
