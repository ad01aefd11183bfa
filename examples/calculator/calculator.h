// calculator.h - evaluates arithmetic expressions such as "2 * (3 + 4)".
#ifndef CALCULATOR_H
#define CALCULATOR_H

class Calculator
{
public:
    enum Error { NoError, SyntaxError, DivisionByZero };

    // Evaluates text with + - * /, parentheses and decimal numbers; spaces
    // are ignored. Returns 0 and sets error() when the text is not valid.
    double evaluate(const char *text);
    Error error() const { return m_error; }

    // How many expressions were evaluated without error.
    int successCount() const { return m_successes; }

private:
    double expression();
    double term();
    double factor();
    void skipSpaces();
    void fail(Error e);

    const char *m_pos = nullptr;
    Error m_error = NoError;
    int m_successes = 0;
};

#endif // CALCULATOR_H
