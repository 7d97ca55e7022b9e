#pragma once
// Controls bound to the fields of the current row of one table, as the platform's data-aware
// controls were: they show the row, a change by the user puts the row in edit and goes into its
// field, and posting writes the row and makes it durable (SalvaTabela). A refusal of the engine
// is shown in the message box and the row stays in edit with what the user typed.
//
//   FonteDados dtsrc(tblPARAMETROS_DO_SISTEMA);                // the window opens the table
//   dtsrc.liga(edtEndereco, "PROXY_ENDERECO");                 // QLineEdit: plain, masked or password
//   dtsrc.liga(chckbxPassivo, "FTP_PASSIVO");                  // check box on a logical field,
//   dtsrc.liga(chckbxSimples, "OPTANTE_SIMPLES", "S", "N");    //   or on a text with two values
//   dtsrc.liga(cmbxTipoProxy, "PROXY_TIPO");                   // drop-down list storing its texts,
//   dtsrc.liga(cmbxUF, "UF", {"SP", "RJ"});                    //   or one value per entry
//   dtsrc.liga(rdgrpConexao, "TIPO_DE_CONEXAO", {"M", "A"});   // radio group: one value per item
//   auto* nav = new NavegadorRegistro(dtsrc, {{NavegadorRegistro::Edit, "Alterar cadastro"},
//                                             {NavegadorRegistro::Post, "Gravar alterações"}}, pai);
//   connect(&dtsrc, &FonteDados::estadoMudou, ...);            // AfterEdit, AfterPost, StateChange
//   dtsrc.mostra();                                            // once the table is open
//   dtsrc.mostraCampo("MODEM");                                // after the window set a field itself
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "core/db/DataSet.h"

class GrupoRadio;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;
class Table;

class FonteDados : public QObject {
  Q_OBJECT

 public:
  explicit FonteDados(Table& tabela, QObject* pai = nullptr);

  Table& tabela() const { return tabela_; }
  DataSetState estado() const;

  // A text field takes at most its width. `formata` replaces the field's text in the control
  // (a display format for a control the user does not edit).
  void liga(QLineEdit* edicao, const QString& campo, std::function<QString(const Field&)> formata = {});
  void liga(QCheckBox* caixa, const QString& campo, const QString& marcado = {}, const QString& desmarcado = {});
  void liga(QComboBox* lista, const QString& campo, const QStringList& valores = {});
  void liga(GrupoRadio* grupo, const QString& campo, const QStringList& valores);

  // Writes into the fields what the user typed in edits not yet left; false after a refusal.
  bool atualizaRegistro();
  // Shows again the controls of a field that the window changed itself.
  void mostraCampo(const QString& campo);

 public slots:
  // Each shows the row afterwards; false (after the message) when the engine refused.
  bool primeiro();
  bool anterior();
  bool proximo();
  bool ultimo();
  bool edita();
  bool posta();    // also makes the row durable
  bool cancela();  // drops what the user changed
  bool rele();     // posts a pending edit, then reads the rows again
  void mostra();   // the current row in every control

 signals:
  void estadoMudou(DataSetState estado);
  void linhaMostrada();

 private:
  struct Ligacao {
    QString campo;
    std::function<void(const Field*)> mostra;  // null: no row
    std::function<void()> grava;               // the control's value into the field
    bool pendente = false;                     // typed, not yet in the field
  };
  Ligacao& adiciona(const QString& campo);
  template <typename Acao>
  bool protege(Acao acao);
  bool garanteEdicao();
  void escolheu(Ligacao& ligacao);
  bool gravaPendente(Ligacao& ligacao);
  bool emEdicao() const;
  bool move(const std::function<void()>& movimento);
  void avisaEstado();

  Table& tabela_;
  std::deque<Ligacao> ligacoes_;  // stays in place as it grows: the controls' slots hold them
  bool gravando_ = false;
  DataSetState ultimoEstado_;
};
