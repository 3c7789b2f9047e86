// The lexer: turns the characters of a chunk (bytes, or 16-bit units after a
// byte-order mark) into tokens for the parser.
#pragma once

#include "core/script/state.h"

// Codes of the reserved words and multi-character tokens; a single-character
// token is its own character code. The order is fixed: reserved words take
// 256 + their reserved index.
enum RESERVED {
    FIRST_RESERVED = 257,
    TK_AND = FIRST_RESERVED,
    TK_BREAK,
    TK_CONTINUE,
    TK_DO,
    TK_ELSE,
    TK_ELSEIF,
    TK_END,
    TK_FALSE,
    TK_FOR,
    TK_FUNCTION,
    TK_IF,
    TK_IN,
    TK_LOCAL,
    TK_NIL,
    TK_NOT,
    TK_OR,
    TK_REPEAT,
    TK_RETURN,
    TK_THEN,
    TK_TRUE,
    TK_UNTIL,
    TK_WHILE,
    TK_NAME,
    TK_CONCAT,
    TK_DOTS,
    TK_EQ,
    TK_GE,
    TK_LE,
    TK_NE,
    TK_NUMBER,
    TK_STRING,
    TK_WSTRING,
    TK_SHL,
    TK_SHR,
    TK_EOS,
};

inline constexpr int NUM_RESERVED = TK_WHILE - FIRST_RESERVED + 1;

union SemInfo {
    lua_Number r;
    LString* ts; // TK_NAME, TK_STRING (narrow) and TK_WSTRING (wide)
};

struct Token {
    int token;
    SemInfo seminfo;
};

struct FuncState;

struct LexState {
    int current;    // current character, EOZ at the end of input
    int linenumber; // line of the current character
    int lastline;   // line of the last token consumed
    Token t;        // current token
    Token lookahead; // TK_EOS when none is held
    FuncState* fs;  // function being compiled
    lua_State* L;
    ZIO* z;
    Mbuffer* buff;  // text of the token being read
    LString* source; // chunk name
    int nestlevel;  // parser recursion depth
    int nbuff;      // bytes used in buff
};

void luaX_setinput(lua_State* L, LexState* ls, ZIO* z, LString* source);
int luaX_lex(LexState* ls, SemInfo* seminfo);
void luaX_checklimit(LexState* ls, int value, int limit, const char* what);
[[noreturn]] void luaX_syntaxerror(LexState* ls, const char* msg);
[[noreturn]] void luaX_error(LexState* ls, const char* msg, const char* token_text);
[[noreturn]] void luaX_errorline(LexState* ls, const char* msg, const char* token_text, int line);
const char* luaX_token2str(LexState* ls, int token);
