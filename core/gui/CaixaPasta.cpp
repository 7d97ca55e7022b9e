#include "core/gui/CaixaPasta.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QTreeView>

#include "core/db/Conversoes.h"
#include "core/gui/JanelaAtiva.h"

namespace {
// Qt's Portuguese translation lacks the kinds of the file list: given here, whatever the
// machine's language.
class TiposEmPortugues : public QFileIconProvider {
 public:
  QString type(const QFileInfo& arquivo) const override {
    if (arquivo.isRoot()) return QStringLiteral("Unidade");
    if (arquivo.isDir()) return QStringLiteral("Pasta");
    const QString extensao = arquivo.suffix().toUpper();
    return extensao.isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo ") + extensao;
  }
};

// The list's dates as the system writes them, not in the machine's locale.
class DatasDoSistema : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& indice, int papel) const override {
    auto* arquivos = qobject_cast<QFileSystemModel*>(sourceModel());
    if (papel == Qt::DisplayRole && arquivos && indice.column() == ColunaData)
      return FormataDataHora(arquivos->lastModified(mapToSource(indice)));
    return QIdentityProxyModel::data(indice, papel);
  }

 private:
  static constexpr int ColunaData = 3;  // name, size, kind, date
};

// Qt's own widths cut the Portuguese texts: the list's columns and the places as wide as theirs.
void alargaListas(QFileDialog& caixa) {
  if (auto* arquivos = caixa.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int c = 1; c < arquivos->header()->count(); ++c)
      arquivos->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  if (auto* lugares = caixa.findChild<QListView*>(QStringLiteral("sidebar")))
    lugares->setMinimumWidth(lugares->sizeHintForColumn(0) + 2 * lugares->frameWidth());
}
}  // namespace

CaixaPasta::CaixaPasta() { DefineApresentadorPasta(&CaixaPasta::Mostra); }

CaixaPasta::~CaixaPasta() { DefineApresentadorPasta({}); }

std::optional<QString> CaixaPasta::Mostra(const PedidoPasta& pedido) {
  TiposEmPortugues tipos;
  QFileDialog caixa(JanelaAtiva(), pedido.titulo, pedido.inicial);
  caixa.setObjectName(QStringLiteral("CaixaPasta"));
  caixa.setOption(QFileDialog::DontUseNativeDialog);
  caixa.setIconProvider(&tipos);
  caixa.setProxyModel(new DatasDoSistema(&caixa));
  caixa.setFileMode(QFileDialog::Directory);
  caixa.setOption(QFileDialog::ShowDirsOnly);
  alargaListas(caixa);
  if (ExibeModal(caixa) != QDialog::Accepted || caixa.selectedFiles().isEmpty()) return std::nullopt;
  return caixa.selectedFiles().first();
}
