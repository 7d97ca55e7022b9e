#pragma once
// The choice of a store's management-system order files, without the window: per store, the
// files of its order folder that go to the distributor for invoicing and those imported as desk
// orders, kept in working copies of the two lists until the user confirms.
#include <QString>
#include <QStringList>

#include "core/db/Table.h"

class ListaPedidos {
 public:
  // What the two check lists show for the selected store.
  struct Vista {
    QString pasta;  // DIRETORIO_PEDIDOS as stored
    QStringList arquivos;
    QList<bool> faturar, importar;
  };

  ListaPedidos(Database& banco, const QStringList& PedidosFaturar, const QStringList& PedidosImportar);

  void Abre();
  void Fecha();
  // Keeps the checks (the names checked in each list) of the store shown.
  void Guarda(const QStringList& marcadosFaturar, const QStringList& marcadosImportar);
  // Keeps the checks of the store shown so far and gives the files of the store; an empty view
  // when the store or its folder cannot be found (told).
  Vista cmbxClienteChange(int loja, const QStringList& marcadosFaturar, const QStringList& marcadosImportar);

  const QStringList& Faturar() const { return faturar_; }
  const QStringList& Importar() const { return importar_; }

  // "branch|store=folder/file", the codes in seven digits.
  static QString Entrada(const QString& nome, const QString& pasta, const QString& arquivo);

 private:
  void guarda(QStringList& lista, const QStringList& marcados) const;
  Vista mostra(const QString& pasta, const QStringList& arquivos) const;

  Table tblCLIENTES;
  QStringList faturar_, importar_;
  QString nome_;   // "branch|store" of the store shown; empty when none is
  QString pasta_;  // its folder
};
