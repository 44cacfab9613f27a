/* Grammar of the script language of the first-generation panels. A pure LALR parser whose
   actions call the compiler object it is handed; empty mark rules run where the compile must
   act before the following tokens are read. Every line end is reduced through eol, which lets
   the next "=" be an assignment again. Error recovery is yacc's: a line with an error is skipped
   up to its end. */
%code requires {
#include "buildlib/compiler/common/node.h"
namespace kiltrum::compiler { class CompilerPac; }
}

%code {
#include "buildlib/compiler/compiler_pac.h"
using kiltrum::compiler::CompilerPac;
using kiltrum::compiler::Node;
namespace kc = kiltrum::compiler;
static int zplex(ZPSTYPE* value, CompilerPac& c) {
  Node* n = nullptr;
  int t = c.NextTokenPac(n);
  value->node = n;
  return t <= 0 ? 0 : t;
}
static void zperror(CompilerPac& c, const char*) { c.ReportSyntaxErrorPac(); }
}

%define api.prefix {zp}
%define api.pure full
%parse-param {kiltrum::compiler::CompilerPac& c}
%lex-param {kiltrum::compiler::CompilerPac& c}

%union {
  kiltrum::compiler::Node* node;
}

%token <node> NAME 259 CONST 260 COMMAND 261 FUNCTION 262
%token IF 263 THEN 264 ELSE 265 ELSEIF 266 FOR 267 NEXT 268 TO 269 STEP 270 ENDIF 271
%token SELECT 272 CASE 273 END 274 GOTO 275 EOL 276 WHILE 277 WEND 278 GLOBAL 279 STATIC 280
%token BACKUP 281 FIELD 282 CONF 283 EVNT 284 GOSUB 285 RETURN 286
%token <node> ADDOP 287 MULOP 288 REL 289 EQREL 290 LOGOP 291
%token NOT 292 MOD 293

%left LOGOP
%precedence NOT
%left REL EQREL
%left ADDOP
%left MOD
%left MULOP '*'
%left '^'
%precedence UNARY

%type <node> simple expr exprs primary variable call
%expect 0

%%

program: blocks ;

blocks
  : %empty
  | blocks block eol                     { yyerrok; }
  | blocks error
  ;

block
  : %empty
  | CONF { c.ConfStart(); } stmts END CONF { c.BlockEnd(2); }
  | EVNT { c.EvntStart(); } stmts END EVNT { c.BlockEnd(3); }
  | NAME ':' { c.SubroutineStart($1); } stmts RETURN { c.SubroutineEnd(); }
  ;

stmts
  : %empty
  | stmts statement eol                  { yyerrok; }
  | stmts error eol                      { yyerrok; }
  ;

statement
  : simple                               { c.CompileStatement($1); }
  | declaration
  | FIELD CONST eol { c.FieldStart($2); } decls END FIELD { c.FieldEnd(); }
  | if_head simple                       { c.IfOneLine($2); }
  | if_head simple { c.IfThenMark($2); } ELSE { c.assignmentFlag = true; } simple
                                         { c.IfElseEnd($6); }
  | if_block else_part { c.IfEnd(); } endif
  | for_head eol stmts { c.ForNext(); } NEXT
  | select case_else { c.SelectEnd(); } END SELECT
  | WHILE { c.assignmentFlag = false; c.WhileTop(); } expr eol { c.WhileCondition($3); } stmts WEND
                                         { c.WhileEnd(); }
  | NAME ':' { c.Label($1); } statement
  ;

decls
  : %empty
  | decls declaration eol                { yyerrok; }
  ;

declaration
  : %empty                               { yyerrok; }
  | GLOBAL { c.SetDeclarationClass(2); } exprs   { c.DeclareList($3, false); }
  | STATIC { c.SetDeclarationClass(1); } exprs   { c.DeclareList($3, false); }
  | BACKUP { c.SetDeclarationClass(3); } exprs   { c.DeclareList($3, false); }
  ;

if_head
  : IF { c.assignmentFlag = false; } expr THEN { c.IfHead($3); c.assignmentFlag = true; }
  ;

if_block
  : if_head eol stmts                    { c.IfBranchEnd(); }
  | if_block elseif { c.assignmentFlag = false; } expr { c.ElseIfCondition($4); } THEN eol stmts
                                         { c.IfBranchEnd(); }
  ;

else_part
  : %empty
  | ELSE eol stmts
  ;

elseif: ELSE IF | ELSEIF ;
endif: END IF | ENDIF ;

for_head
  : FOR variable '=' expr TO expr                { c.ForHead($2, $4, $6, nullptr); }
  | FOR variable '=' expr TO expr STEP expr      { c.ForHead($2, $4, $6, $8); }
  ;

select
  : SELECT CASE expr eol { c.SelectStart($3); } stmts
  | select CASE exprs eol { c.CaseList($3); } stmts               { c.CaseEnd(); }
  | select CASE expr TO expr eol { c.CaseRange($3, $5); } stmts   { c.CaseEnd(); }
  ;

case_else
  : %empty
  | CASE ELSE eol stmts
  ;

simple
  : expr                                 { $$ = $1; }
  | variable '=' expr                    { $$ = c.Assignment($1, $3); }
  | call '=' expr                        { $$ = c.MidAssignment($1, $3); }
  | GOTO NAME                            { $$ = c.Goto($2); }
  | GOSUB NAME                           { $$ = c.Gosub($2); }
  | COMMAND exprs                        { $$ = c.CommandCall($1, $2); }
  | COMMAND                              { $$ = c.CommandCall($1, nullptr); }
  ;

expr
  : primary                              { $$ = $1; }
  | ADDOP expr %prec UNARY               { $$ = c.Unary($1->op == '-' ? kc::kNodeNegate : 0, $2); }
  | NOT expr                             { $$ = c.Unary(kc::kNodeNot, $2); }
  | expr '^' expr                        { $$ = c.Binary(kc::kNodePower, $1, $3); }
  | expr MOD expr                        { $$ = c.Binary(kc::kNodeMod, $1, $3); }
  | expr MULOP expr                      { $$ = c.Binary($2->op == '\\' ? kc::kNodeIntDivide : kc::kNodeDivide, $1, $3); }
  | expr '*' expr                        { $$ = c.Binary(kc::kNodeMultiply, $1, $3); }
  | expr ADDOP expr                      { $$ = c.Binary($2->op == '-' ? kc::kNodeSubtract : kc::kNodeAdd, $1, $3); }
  | expr REL expr                        { $$ = c.Relation($2->integer, $1, $3); }
  | expr EQREL expr                      { $$ = c.Relation($2->integer, $1, $3); }
  | expr LOGOP expr                      { $$ = c.Binary($2->integer, $1, $3); }
  | '(' expr ')'                         { $$ = $2; }
  ;

exprs
  : expr                                 { $$ = $1; }
  | exprs ',' expr                       { $$ = c.List($1, $3); yyerrok; }
  | exprs error                          { $$ = $1; }
  | exprs ',' error                      { $$ = $1; }
  | exprs error expr                     { $$ = c.List($1, $3); yyerrok; }
  ;

primary
  : variable                             { $$ = $1; }
  | call                                 { $$ = $1; }
  | CONST                                { $$ = $1; }
  | FUNCTION '(' ')'                     { $$ = c.Call($1, nullptr); }
  | FUNCTION                             { $$ = c.Call($1, nullptr); }
  ;

variable
  : NAME                                 { $$ = c.Variable($1, nullptr); }
  | NAME '(' exprs ')'                   { $$ = c.Variable($1, $3); }
  ;

call: FUNCTION '(' exprs ')'             { $$ = c.Call($1, $3); } ;

eol: EOL                                 { c.EndOfLine(); } ;

%%

int kiltrum::compiler::CompilerPac::ParseProgramPac() {
  budget_.Start(reader_.ExpandedSize());
  budgetReported_ = false;
  const int r = zpparse(*this);
  budget_.Finish();
  return r == 0 && !budget_.Spent() ? 0 : 1;
}
