#include "calculator.h"

#include <cstdlib>

double Calculator::evaluate(const char *text)
{
    m_pos = text;
    m_error = NoError;
    double value = expression();
    skipSpaces();
    if (m_error == NoError && *m_pos != '\0')
        fail(SyntaxError);
    if (m_error != NoError)
        return 0;
    ++m_successes;
    return value;
}

double Calculator::expression()
{
    double value = term();
    for (;;) {
        skipSpaces();
        if (*m_pos == '+') {
            ++m_pos;
            value += term();
        } else if (*m_pos == '-') {
            ++m_pos;
            value -= term();
        } else {
            return value;
        }
    }
}

double Calculator::term()
{
    double value = factor();
    for (;;) {
        skipSpaces();
        if (*m_pos == '*') {
            ++m_pos;
            value *= factor();
        } else if (*m_pos == '/') {
            ++m_pos;
            double divisor = factor();
            if (divisor == 0) {
                fail(DivisionByZero);
                return 0;
            }
            value /= divisor;
        } else {
            return value;
        }
    }
}

// Numbers and parenthesised expressions. A leading minus sign is not
// understood yet: "-3" is a syntax error.
double Calculator::factor()
{
    skipSpaces();
    if (*m_pos == '(') {
        ++m_pos;
        double value = expression();
        skipSpaces();
        if (*m_pos != ')') {
            fail(SyntaxError);
            return 0;
        }
        ++m_pos;
        return value;
    }
    if ((*m_pos < '0' || *m_pos > '9') && *m_pos != '.') {
        fail(SyntaxError);
        return 0;
    }
    char *end = nullptr;
    double value = std::strtod(m_pos, &end);
    m_pos = end;
    return value;
}

void Calculator::skipSpaces()
{
    while (*m_pos == ' ')
        ++m_pos;
}

void Calculator::fail(Error e)
{
    // Keep the first error: it is the one closest to the fault.
    if (m_error == NoError)
        m_error = e;
    // Stop parsing by pointing at the end of the text.
    while (*m_pos != '\0')
        ++m_pos;
}
