/* Grammar of the panel script language for the POB output family. A pure LALR parser: every
   action calls the compiler object it is handed; empty mark rules (mid-rule actions) run where
   the compile must act before the following tokens are read. Error recovery is yacc's: a
   statement line with an error is skipped up to its line end. */
%code requires {
#include "buildlib/compiler/common/node.h"
namespace kiltrum::compiler { class CompilerPob; }
}

%code {
#include "buildlib/compiler/compiler_pob.h"
using kiltrum::compiler::CompilerPob;
using kiltrum::compiler::Node;
namespace kc = kiltrum::compiler;
static int zblex(ZBSTYPE* value, CompilerPob& c) {
  Node* n = nullptr;
  int t = c.NextTokenPob(n);
  value->node = n;
  return t <= 0 ? 0 : t;
}
static void zberror(CompilerPob& c, const char*) { c.ReportSyntaxErrorPob(); }
/* The value stack of the panel's parser holds 100 entries; deeper nesting is refused. */
#define YYINITDEPTH 100
#define YYMAXDEPTH 100
}

%define api.prefix {zb}
%define api.pure full
%parse-param {kiltrum::compiler::CompilerPob& c}
%lex-param {kiltrum::compiler::CompilerPob& c}
%expect 0

%union {
  kiltrum::compiler::Node* node;
  int num;
}

%token INIT 259 CONF 260 EVNT 261 END 262 RETURN 263 GLOBAL 264 STATIC 265 BACKUP 266
%token LOCAL 267 DIM 268 AUTO 269 FIELD 270 CONST 271 IF 272 THEN 273 ELSE 274 NEXT 275
%token FOR 276 TO 277 STEP 278 WHILE 279 WEND 280 ELSEIF 281 ENDIF 282 SELECT 283 CASE 284
%token GOTO 285 GOSUB 286 CR 287 LF 288 STRING 289 FUNCTION 290 DECLARE 291 EXIT 292
%token CYCLIC 294 CYCLIC2 295 EVENTWR 296
%token <node> NAME 297 CONSTANT 298 COMMAND 299 BUILTIN 300 DEVICE 301 MTBL 302 CONSTNAME 303
%token <node> USERFN 304 EQOP 305 RELOP 306 ADDOP 307 DIVOP 308 LOGIC 309
%token MOD 310 NOT 293

%left LOGIC
%precedence NOT
%left RELOP EQOP
%left ADDOP
%left MOD
%left '*' DIVOP
%left '^'
%precedence UNARY

%type <node> simple_statement expression expression_list operand function_call variable
%type <node> device_ref device_run device_list function_name parameter_list_opt name_list_opt
%type <node> name_list declared_name initialiser initialiser_list value_list sized_declarator
%type <num> block_start block_end cyclic_kind

%%

program: unit_list ;

unit_list
  : %empty
  | unit_list unit line_end                     { c.EndOfStatement(); }
  /* A line that is no unit (a statement outside every block) is reported once and skipped. */
  | unit_list error line_end                    { yyerrok; c.EndOfStatement(); }
  ;

unit
  : %empty
  | DECLARE NAME '(' name_list_opt ')'          { c.DeclareFunctionPob($2, $4); }
  | DECLARE declared_name '(' name_list_opt ')' { c.RejectDeclare($2); }
  | block_start statement_list block_end        { c.CloseBlock($1, $3); }
  | NAME ':' { c.OpenSubroutine($1); } statement_list RETURN { c.CloseSubroutine(); }
  | FUNCTION { c.MarkFunctionBlock(); } function_name '(' parameter_list_opt ')' line_end
      { c.DefineFunctionPob($3, $5); } statement_list END FUNCTION { c.EndFunctionPob(); }
  ;

block_start
  : INIT { $$ = kc::kBlockInit; c.OpenBlock(kc::kBlockInit); }
  | CONF { $$ = kc::kBlockConf; c.OpenBlock(kc::kBlockConf); }
  | EVNT { $$ = kc::kBlockEvnt; c.OpenBlock(kc::kBlockEvnt); }
  ;

block_end
  : END INIT { $$ = kc::kBlockInit; }
  | END CONF { $$ = kc::kBlockConf; }
  | END EVNT { $$ = kc::kBlockEvnt; }
  ;

statement_list
  : %empty
  | statement_list statement line_end   { c.EndOfStatement(); }
  | statement_list error line_end       { yyerrok; c.EndOfStatement(); }
  ;

statement
  : %empty
  | simple_statement                     { c.CompileStatementPob($1); }
  | declaration
  | cyclic_declaration
  | CONST { c.constMode = 2; } CONSTNAME '=' CONSTANT { c.DeclareConstant($3, $5); c.constMode = 1; }
  | FIELD CONSTANT line_end { c.OpenField($2); } field_body END FIELD { c.CloseField(); }
  | if_head simple_statement             { c.IfOneLine($2); }
  | if_head simple_statement { c.IfElseMark($2); } ELSE { c.IfElseStart(); } simple_statement
                                         { c.IfElseEnd($6); }
  | if_chain else_part_opt { c.IfEnd(); } endif_word
  | select_chain case_else_opt { c.SelectEnd(); } END SELECT
  | WHILE { c.WhileStart(); } expression line_end { c.WhileBody($3); } statement_list WEND
                                         { c.WhileEnd(); }
  | for_head line_end statement_list NEXT { c.ForNext(); }
  | NAME ':' { c.RecordLabel($1); } statement
  ;

for_head
  : FOR variable '=' expression TO expression                 { c.ForHead($2, $4, $6, nullptr); }
  | FOR variable '=' expression TO expression STEP expression { c.ForHead($2, $4, $6, $8); }
  ;

if_head
  : IF { c.expressionParseMode = 1; } expression { c.expressionParseMode = 2; } THEN
                                         { c.IfHead($3); }
  ;

if_chain
  : if_head line_end statement_list      { c.IfChainEndJump(); }
  | if_chain elseif_word { c.ElseIfStart(); } expression { c.expressionParseMode = 2; } THEN
      line_end { c.ElseIfCondition($4); } statement_list { c.IfChainEndJump(); }
  ;

else_part_opt
  : %empty                               { c.ElsePositionMark(); }
  | ELSE line_end { c.ElsePositionMark(); } statement_list
  ;

elseif_word: ELSEIF | ELSE IF ;
endif_word: ENDIF | END IF ;

blank_lines
  : %empty
  | blank_lines line_end
  ;

select_chain
  : SELECT CASE expression line_end { c.SelectStart($3); } blank_lines
  | select_chain CASE expression_list line_end { c.CaseValues($3); } statement_list
                                         { c.CaseEndJump(); }
  | select_chain CASE expression TO expression line_end { c.CaseRange($3, $5); } statement_list
                                         { c.CaseEndJump(); }
  ;

case_else_opt
  : %empty                               { c.CaseElseMark(); }
  | CASE ELSE line_end { c.CaseElseMark(); } statement_list
  ;

simple_statement
  : expression                           { $$ = $1; }
  | variable '=' expression              { $$ = c.Assignment($1, $3); }
  | device_ref '=' expression            { $$ = c.Assignment($1, $3); }
  | USERFN '=' expression                { $$ = c.ResultAssignment($1, $3); }
  | function_call '=' expression         { $$ = c.BuiltinAssignment($1, $3); }
  | COMMAND expression_list              { $$ = c.BuiltinCall($1, $2); }
  | COMMAND                              { $$ = c.BuiltinCall($1, nullptr); }
  | GOTO NAME                            { $$ = c.Goto($2); }
  | GOSUB NAME                           { $$ = c.Gosub($2); }
  | EXIT FUNCTION                        { $$ = c.ExitFunctionNode(); }
  ;

expression_list
  : expression                           { $$ = $1; }
  | expression_list ',' expression       { $$ = c.List($1, $3); }
  ;

expression
  : operand                              { $$ = $1; }
  | ADDOP expression %prec UNARY         { $$ = $1->op == '-' ? c.Unary(kc::kNodeNegate, $2) : c.Unary(0, $2); }
  | NOT expression                       { $$ = c.Unary(kc::kNodeNot, $2); }
  | expression '^' expression            { $$ = c.Binary(kc::kNodePower, $1, $3); }
  | expression MOD expression            { $$ = c.Binary(kc::kNodeMod, $1, $3); }
  | expression DIVOP expression          { $$ = c.Binary($2->op == '\\' ? kc::kNodeIntDivide : kc::kNodeDivide, $1, $3); }
  | expression '*' expression            { $$ = c.Binary(kc::kNodeMultiply, $1, $3); }
  | expression ADDOP expression          { $$ = c.Binary($2->op == '-' ? kc::kNodeSubtract : kc::kNodeAdd, $1, $3); }
  | expression RELOP expression          { $$ = c.Relation($2->op, $1, $3); }
  | expression EQOP expression           { $$ = c.Relation($2->op, $1, $3); }
  | expression LOGIC expression          { $$ = c.Logic($2->op, $1, $3); }
  | '(' expression ')'                   { $$ = $2; }
  ;

operand
  : function_call                        { $$ = $1; }
  | variable                             { $$ = $1; }
  | device_ref                           { $$ = $1; }
  | CONSTANT                             { $$ = $1; }
  ;

function_name: NAME { $$ = $1; } | USERFN { $$ = $1; } ;

parameter_list_opt
  : %empty                               { $$ = nullptr; }
  | name_list                            { $$ = $1; }
  ;

function_call
  : BUILTIN '(' expression_list ')'      { $$ = c.BuiltinCall($1, $3); }
  | BUILTIN '(' ')'                      { $$ = c.BuiltinCall($1, nullptr); }
  | BUILTIN                              { $$ = c.BuiltinCall($1, nullptr); }
  | USERFN '(' expression_list ')'       { $$ = c.UserCall($1, $3); }
  | USERFN '(' ')'                       { $$ = c.UserCall($1, nullptr); }
  ;

declared_name: BUILTIN { $$ = $1; } | COMMAND { $$ = $1; } | USERFN { $$ = $1; } ;

field_body
  : field_item line_end
  | field_body field_item line_end
  ;

field_item
  : %empty
  | declaration                          { c.EndOfStatement(); }
  ;

declaration
  : class declarator_list                { c.EndDeclaration(); }
  | class error                          { c.EndDeclaration(); }
  ;

class
  : GLOBAL                               { c.SetDeclarationClass(kc::kGlobal); }
  | STATIC                               { c.SetDeclarationClass(kc::kStatic); }
  | BACKUP                               { c.SetDeclarationClass(kc::kBackup); }
  | LOCAL                                { c.SetDeclarationClass(kc::kLocal); }
  | DIM                                  { c.SetDeclarationClass(c.compileMode() == (kc::kModeGlobalScreen | kc::kModeOwnProgram) ? kc::kGlobal : kc::kLocal); }
  | STRING                               { c.SetDeclarationClass(c.compileMode() == (kc::kModeGlobalScreen | kc::kModeOwnProgram) ? kc::kGlobal : kc::kLocal); }
  | AUTO                                 { c.SetDeclarationClass(kc::kAuto); }
  ;

declarator_list
  : declarator_list ',' initialised_declarator
  | declarator_list ',' sized_declarator
  | declarator_list ',' variable
  | initialised_declarator
  | sized_declarator
  | variable
  ;

initialised_declarator
  : variable '=' expression              { c.InitialValue($1, $3); }
  | variable '=' initialiser             { c.InitialValue($1, $3); }
  | sized_declarator '=' expression      { c.InitialValue($1, $3); }
  | sized_declarator '=' initialiser     { c.InitialValue($1, $3); }
  ;

initialiser
  : '{' value_list '}'                   { $$ = c.Initialiser($2); }
  | '{' initialiser_list '}'             { $$ = c.Initialiser($2); }
  ;

initialiser_list
  : initialiser                          { $$ = $1; }
  | initialiser_list ',' initialiser     { $$ = c.List($1, $3); }
  ;

value_list
  : expression                           { $$ = $1; }
  | value_list ',' expression            { $$ = c.List($1, $3); }
  ;

cyclic_declaration
  : cyclic_kind device_list              { c.DeclareCyclicListPob($2); c.cyclicKind = 0xFFFF; }
  ;

cyclic_kind
  : CYCLIC                               { $$ = 128; c.cyclicKind = 128; }
  | CYCLIC2                              { $$ = 384; c.cyclicKind = 384; }
  | EVENTWR                              { $$ = 0; c.cyclicKind = 0; }
  ;

device_list
  : device_ref                           { $$ = $1; }
  | device_run                           { $$ = $1; }
  | device_list ',' device_ref           { $$ = c.List($1, $3); }
  | device_list ',' device_run           { $$ = c.List($1, $3); }
  ;

sized_declarator
  : NAME '*' CONSTANT                    { $$ = c.SizedDeclarator($1, nullptr, $3); }
  | NAME '*' '(' CONSTANT ')'            { $$ = c.SizedDeclarator($1, nullptr, $4); }
  | NAME '(' expression_list ')' '*' CONSTANT          { $$ = c.SizedDeclarator($1, $3, $6); }
  | NAME '(' expression_list ')' '*' '(' CONSTANT ')'  { $$ = c.SizedDeclarator($1, $3, $7); }
  ;

name_list_opt
  : %empty                               { $$ = nullptr; }
  | name_list                            { $$ = $1; }
  ;

name_list
  : NAME                                 { $$ = $1; }
  | name_list ',' NAME                   { $$ = c.List($1, $3); }
  ;

variable
  : NAME                                 { $$ = c.LookupVariablePob($1); }
  | NAME '(' expression_list ')'         { $$ = c.ArrayElementPob($1, $3); }
  ;

device_ref
  : DEVICE                               { $$ = $1; }
  | MTBL '(' expression ')'              { $$ = c.MemoryTableWord($3); }
  ;

device_run
  : DEVICE '*' CONSTANT                  { $$ = c.DeviceRun($1, $3); }
  | MTBL '(' expression ')' '*' CONSTANT { $$ = c.MemoryTableRun(c.MemoryTableWord($3), $6); }
  ;

line_end: CR LF                          { c.expressionParseMode = 2; } ;

%%

int kiltrum::compiler::CompilerPob::ParseProgramPob() {
  budget_.Start(reader_.ExpandedSize());
  budgetReported_ = false;
  int r = zbparse(*this);
  budget_.Finish();
  return r == 0 && !budget_.Spent() ? 0 : 1;
}
