#pragma once
// A question asked while no window presents it and no test queue answers it (MostraMensagem,
// PerguntaTexto, SelecionaPasta). Every program installs the window of each question its windows
// ask, so this is a programming error: it is raised, never answered as if the user had cancelled.
#include <QString>
#include <stdexcept>

class ErroSemJanela : public std::logic_error {
 public:
  explicit ErroSemJanela(const QString& pergunta) : std::logic_error(pergunta.toStdString()) {}
};

// Says it on the console, then raises ErroSemJanela.
[[noreturn]] void PerguntaSemJanela(const QString& pergunta);

// Whether MostraMensagem would be answered now: the box exists, or the test queue is active. A
// program whose close already freed the box reports its late errors otherwise.
bool MensagemDisponivel();
