/*
 * Keeps, per store, which order files are checked for invoicing and which for import, as entries
 * of the form "branch|store=folder/file" in two working lists copied at construction. Selecting a
 * store first folds the checks shown so far into those lists. It then looks the store up in
 * CLIENTES, reads its order folder and file mask, and flags each file by whether its entry is
 * already in either list. nome_ and pasta_ name the store shown, and Guarda does nothing while
 * nome_ is empty, so a store not found or an unreadable folder never changes the lists. Without
 * Abre the table is inactive and every selection gives an empty view.
 */
#include "desk/envio/ListaPedidos.h"

#include <QDir>
#include <QFileInfo>

#include "core/Arquivos.h"
#include "core/UMensagem.h"

namespace {
// Left-pads with zeros to seven digits, so 42 gives "0000042"; a code with more digits is not cut.
QString seteDigitos(qint64 codigo) { return QStringLiteral("%1").arg(codigo, 7, 10, QLatin1Char('0')); }

// Adds one trailing slash, so "C:/ped" and "C:/ped/" give the same entry prefix.
QString comBarra(const QString& pasta) { return pasta.endsWith('/') ? pasta : pasta + '/'; }

// Compares, ignoring case, only the text before the first '=': "0000001|0000042=C:/p/a.txt"
// matches "0000001|0000042".
bool doNome(const QString& entrada, const QString& nome) {
  return entrada.section('=', 0, 0).compare(nome, Qt::CaseInsensitive) == 0;
}
}  // namespace

ListaPedidos::ListaPedidos(Database& banco, const QStringList& PedidosFaturar, const QStringList& PedidosImportar)
    : tblCLIENTES(banco, QStringLiteral("CLIENTES")), faturar_(PedidosFaturar), importar_(PedidosImportar) {
  tblCLIENTES.setReadOnly(true);
  tblCLIENTES.setIndexName(QStringLiteral("CLIENTE_I"));
}

void ListaPedidos::Abre() { tblCLIENTES.open(); }

void ListaPedidos::Fecha() { tblCLIENTES.close(); }

QString ListaPedidos::Entrada(const QString& nome, const QString& pasta, const QString& arquivo) {
  return nome + '=' + comBarra(pasta) + arquivo;
}

// Drops every entry of the shown store, then adds one per checked name, so unchecked files leave
// the list and other stores' entries stay. The folder is pasta_, the one read when the store was
// selected.
void ListaPedidos::guarda(QStringList& lista, const QStringList& marcados) const {
  lista.removeIf([this](const QString& e) { return doNome(e, nome_); });
  for (const QString& arquivo : marcados) lista << Entrada(nome_, pasta_, arquivo);
}

// A file's flag is true when its entry is in the list, ignoring case; the result holds one flag
// per file in each list.
ListaPedidos::Vista ListaPedidos::mostra(const QString& pasta, const QStringList& arquivos) const {
  Vista vista{pasta, arquivos, {}, {}};
  for (const QString& arquivo : arquivos) {
    const QString entrada = Entrada(nome_, pasta, arquivo);
    vista.faturar << faturar_.contains(entrada, Qt::CaseInsensitive);
    vista.importar << importar_.contains(entrada, Qt::CaseInsensitive);
  }
  return vista;
}

void ListaPedidos::Guarda(const QStringList& marcadosFaturar, const QStringList& marcadosImportar) {
  if (nome_.isEmpty()) return;
  guarda(faturar_, marcadosFaturar);
  guarda(importar_, marcadosImportar);
}

// The branch comes from the store's own row: the list's text may name a branch that no longer
// has a name. A store or folder that cannot be read shows no files and keeps its earlier choices.
ListaPedidos::Vista ListaPedidos::cmbxClienteChange(int loja, const QStringList& marcadosFaturar,
                                                    const QStringList& marcadosImportar) {
  // The previous store's checks are kept before its name is cleared; a lookup that then fails
  // leaves nome_ empty, so the next Guarda writes nothing.
  Guarda(marcadosFaturar, marcadosImportar);
  nome_.clear();
  pasta_.clear();
  if (!tblCLIENTES.active() || !tblCLIENTES.locate(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2"), {loja})) return {};
  const QString pasta = tblCLIENTES.fieldByName(QStringLiteral("DIRETORIO_PEDIDOS")).asString();
  const QFileInfo info(pasta);
  // The folder must be non-blank, a directory, and readable both as an entry and as a listing;
  // otherwise the view carries only the folder text.
  if (pasta.trimmed().isEmpty() || !info.isDir() || !info.isReadable() || !QDir(pasta).isReadable()) {
    MostraMensagem(QStringLiteral("Pedidos para transmitir / importar"),
                   QStringLiteral("A pasta de pedidos da loja não existe ou não pode ser lida:\r") + pasta, mtWarning, mbOK);
    return {pasta, {}, {}, {}};
  }
  // Branch 1 and store 42 give "0000001|0000042".
  nome_ = seteDigitos(tblCLIENTES.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).asLargeInt()) + '|' +
          seteDigitos(loja);
  pasta_ = pasta;
  return mostra(pasta, ArquivosDaPasta(comBarra(pasta), tblCLIENTES.fieldByName(QStringLiteral("MASCARA_PEDIDOS")).asString()));
}
