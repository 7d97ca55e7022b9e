#pragma once
#include <QString>
#include <stdexcept>

// Error codes of the platform's database engine that callers answer by code.
namespace CodigoErro {
constexpr int ArquivoCorrompido = 8961;
constexpr int IndiceCorrompido = 8963;
constexpr int ValorObrigatorio = 9732;
constexpr int ViolacaoChave = 9729;
constexpr int DiretorioInvalido = 9987;
constexpr int TabelaInexistente = 10024;
constexpr int CampoInexistente = 10038;
constexpr int TabelaOcupada = 10243;
constexpr int SenhaInvalida = 10253;
constexpr int OperacaoInvalida = 10755;
constexpr int ErroSql = 13059;
}  // namespace CodigoErro

// The one engine error type: the platform's code and message.
class ErroBanco : public std::runtime_error {
 public:
  ErroBanco(int codigo, const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), codigo_(codigo), mensagem_(mensagem) {}
  int codigo() const { return codigo_; }
  const QString& mensagem() const { return mensagem_; }

 private:
  int codigo_;
  QString mensagem_;
};

// A table another holder keeps, or that the open transaction cannot share.
inline ErroBanco ErroTabelaOcupada(const QString& arquivo) {
  return ErroBanco(CodigoErro::TabelaOcupada, QStringLiteral("Table is busy.\nTable: %1").arg(arquivo));
}

// The message of any failure as texts and the log show it: the system's errors keep theirs in UTF-8.
inline QString TextoDaFalha(const std::exception& Falha) { return QString::fromUtf8(Falha.what()); }
