#pragma once
// The store file editor without the window: the stores of CLIENTES one at a time with their
// delivery routes, the folder choice of a management-system row, and the writing and reading of
// the store configuration file.
#include <QString>

#include "core/db/Table.h"

class ArquivoLojas {
 public:
  explicit ArquivoLojas(Database& banco);

  void FormCreate();  // opens the tables
  void Fecha();

  Table tblDISTRIBUIDORAS;
  Table tblCLIENTES;
  Table tblROTAS_DE_ENTREGA;

  // The folder picker for the folder field `campo` of the store shown, in edit mode; true when
  // the field took the chosen folder. A folder that cannot be read or does not fit is refused.
  bool spdbtnPEDIDOSClick(const QString& campo);
  // Asks, then writes every store's section at once; true when the file was written.
  bool spdbtnSalvarConfigClick();
  // Asks, checks the whole file, then reads every store's section in one transaction; true when read.
  bool spdbtnLerConfigClick();

  static constexpr int TamanhoPasta = 64;

 private:
  void tblCLIENTESBeforePost(DataSet& t);
  void tblCLIENTESCalcFields(DataSet& t);
  bool confirma(const QString& texto);
  bool gravaConfiguracao();
  bool leConfiguracao();
  void leLojas(const class ArquivoIni& arquivo, QStringList& semSecao);
  QString secaoDaLinha() const;
};
