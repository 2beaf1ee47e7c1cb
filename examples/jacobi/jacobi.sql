-- The program database of jacobi.for (Jacobi relaxation), written by hand:
-- the schema, then the program model as the front end fills it. The
-- dependence analyser adds the dependences; the expert adds the rest.

CREATE TABLE -- TXM expert interface: program database, version 4.6 of 09.11.2011
files(
   id INT PRIMARY KEY, -- file id
   T_filename -- source file name
);
CREATE TABLE routines(
   id INT PRIMARY KEY, -- program unit id
   T_ident, -- unit name
   file, -- files.id
   line, -- line of the unit header
   last_var_line, -- last line of the declarations, NULL for a library unit
   root -- loops.id of the unit body
);
CREATE TABLE program(
   routine, -- routines.id of an internal or module procedure
   scope -- routines.id of the enclosing unit, NULL when global
);
CREATE TABLE program_atr(
   routine, -- routines.id
   T_attribute -- RECURSIVE, PURE, ELEMENTAL or MAIN
);
CREATE TABLE vars(
   id INT PRIMARY KEY, -- variable id
   T_ident, -- name
   routine, -- routines.id
   T_type, -- type as text
   dims -- number of dimensions, 0 for a scalar
);
CREATE TABLE dims(
   array, -- vars.id
   dim, -- dimension, from 1
   low, -- expressions.id of the lower bound
   high -- expressions.id of the upper bound
);
CREATE TABLE struct(
   id INT PRIMARY KEY, -- derived type id
   T_ident, -- type name
   routine, -- routines.id
   posno -- number of fields
);
CREATE TABLE structdef(
   struct_parent, -- struct.id
   pos, -- field position
   var -- vars.id
);
CREATE TABLE atr(
   var, -- vars.id
   T_mode -- DATA, SAVE, EQUIVALENCE, OVERLAP, ALLOCATABLE, POINTER, TARGET, OPTIONAL
);
CREATE TABLE dummies(
   routine, -- routines.id
   var, -- vars.id
   pos -- position in the header, from 1
);
CREATE TABLE comid(
   id INT PRIMARY KEY, -- COMMON block id
   T_ident -- block name
);
CREATE TABLE comdef(
   id INT PRIMARY KEY -- COMMON layout id
);
CREATE TABLE comvars(
   def, -- comdef.id
   var -- vars.id
);
CREATE TABLE comdecl(
   pe, -- routines.id
   com, -- comid.id
   def -- comdef.id
);
CREATE TABLE expressions(
   id INT PRIMARY KEY, -- expression id
   T_text -- expression text
);
CREATE TABLE postfix(
   expr, -- expressions.id
   T_pfix -- postfix text, items separated by ;
);
CREATE TABLE linexpr(
   expr, -- expressions.id
   monom -- monoms.id
);
CREATE TABLE monoms(
   id INT PRIMARY KEY, -- term id
   coeff, -- integer coefficient
   var -- vars.id, NULL for the constant term
);
CREATE TABLE loops(
   id INT PRIMARY KEY, -- loop id
   line, -- header line
   last_line, -- last line
   F_time, -- time of one iteration without nested loops, microseconds
   var, -- vars.id of the loop variable
   first, -- expressions.id
   last, -- expressions.id
   step -- expressions.id
);
CREATE TABLE loop_iter(
   loop, -- loops.id
   iter -- iteration count given by the user
);
CREATE TABLE loop_time_min_max(
   loop, -- loops.id
   F_min, -- smallest time of one iteration
   F_max -- largest time of one iteration
);
CREATE TABLE looptree(
   self, -- loops.id
   parent, -- loops.id, NULL for a root
   tightly -- 1 when tightly nested in the parent
);
CREATE TABLE loop_type(
   loop, -- loops.id
   T_type -- WHILE or GOTO
);
CREATE TABLE loop_usage(
   id INT PRIMARY KEY, -- id
   loop, -- loops.id
   var, -- vars.id
   T_mode -- WRITE, READ or NULL
);
CREATE TABLE operators(
   id INT PRIMARY KEY, -- statement id
   loop, -- loops.id of the enclosing loop
   line -- line
);
CREATE TABLE branches(
   self, -- operators.id, from
   next, -- operators.id, to
   weight -- weight or NULL
);
CREATE TABLE allocate(
   oper -- operators.id
);
CREATE TABLE usage(
   id INT PRIMARY KEY, -- access id
   oper, -- operators.id
   var, -- vars.id
   T_mode -- READ, WRITE or NULL for a call argument
);
CREATE TABLE usage_struct(
   use, -- usage.id of the structure
   level, -- nesting level, from 1
   field_use -- usage.id of the field
);
CREATE TABLE indexes(
   use, -- usage.id
   ind, -- dimension, from 1
   expr -- expressions.id
);
CREATE TABLE triplet_indexes(
   use, -- usage.id
   ind, -- dimension
   low, -- expressions.id
   high, -- expressions.id
   step -- expressions.id
);
CREATE TABLE usage_up(
   use_up, -- usage.id of the outer access
   use_from -- usage.id of the inner access
);
CREATE TABLE calls(
   id INT PRIMARY KEY, -- call id
   oper, -- operators.id of the call
   routine -- routines.id of the callee
);
CREATE TABLE arguments(
   call, -- calls.id
   pos, -- position, from 1
   expr -- expressions.id
);
CREATE TABLE expr_usage(
   expr, -- expressions.id
   use -- usage.id
);
CREATE TABLE io(
   oper, -- operators.id
   mode -- 0 or the number of a special feature
);
CREATE TABLE depends(
   id INT PRIMARY KEY, -- dependence id
   loop, -- loops.id
   T_type, -- dependence kind
   var, -- vars.id, NULL for EXIT
   dim -- not used
);
CREATE TABLE dep_redop(
   depend_id, -- depends.id
   T_redop -- reduction operation
);
CREATE TABLE dep_redloc(
   depend_id, -- depends.id
   var_id, -- vars.id of the location array
   dims -- elements kept for the location
);
CREATE TABLE dep_maybe(
   depend_id -- depends.id
);
CREATE TABLE dep_user(
   depend_id -- depends.id
);
CREATE TABLE dep_usage(
   depend_id, -- depends.id
   usage_id -- usage.id
);
CREATE TABLE dep_len(
   depend_id, -- depends.id
   loop_id, -- loops.id
   len -- distance in iterations
);
CREATE TABLE analyzed(
   scal_dep, -- scalar dependences: 0 none, 1 local, 2 across calls
   arr_dep, -- array dependences
   red_dep, -- reductions
   priv_dep -- private variables
);
CREATE TABLE userdir(
   oper, -- operators.id of the statement after it
   line, -- line
   T_dir -- directive text
);
CREATE TABLE var_gr_set(
   id INT PRIMARY KEY, -- grouping id
   user -- 1 for the user's grouping
);
CREATE TABLE var_gr(
   id INT PRIMARY KEY, -- group id
   gr_set, -- var_gr_set.id
   distr -- distribute it or not (-2=not, -1=yes, 0..n - proc_dim)
);
CREATE TABLE var_g(
   var_gr, -- var_gr.id
   var, -- vars.id
   dim -- array dimension, 0 for a scalar
);
CREATE TABLE classes(
   id INT PRIMARY KEY, -- task variant id
   T_ident, -- unique name
   T_comment -- comment
);
CREATE TABLE classizes(
   class, -- classes.id
   var, -- vars.id of the parameter
   value -- integer value
);
CREATE TABLE machs(
   id INT PRIMARY KEY, -- machine id
   T_name, -- name
   T_comm_type, -- myrinet or ethernet
   F_TStart, -- message start-up time, microseconds
   F_TByte, -- time per byte, microseconds
   proc_num, -- processor count
   proc_perf -- processor performance
);
CREATE TABLE grids(
   id INT PRIMARY KEY, -- grid id
   T_ident, -- unique name
   dims, -- number of dimensions
   T_comment -- comment
);
CREATE TABLE griddims(
   grid, -- grids.id
   dim, -- dimension
   value -- processors in that dimension
);
CREATE TABLE pvers(
   id INT PRIMARY KEY, -- parallel version id
   T_ident, -- unique name
   T_comment -- comment
);
CREATE TABLE pvers_gr(
   pver, -- pvers.id
   gr_set -- var_gr_set.id
);
CREATE TABLE pdir(
   file, -- files.id
   line, -- line the directive goes before
   oper, -- operators.id
   pver, -- pvers.id
   T_dir TEXT -- directive text
);
CREATE TABLE poper(
   pver, -- pvers.id
   oper, -- operators.id
   T_type, -- red, across, comm_priv, shadow or remote
   var, -- vars.id
   dim -- dimension
);
CREATE TABLE parperf(
   pver, -- pvers.id
   grid, -- grids.id
   class, -- classes.id
   mach, -- machs.id
   loop, -- loops.id
   F_seqtime, -- sequential time, s
   F_partime, -- parallel time, s
   F_comtime, -- communication time, s
   T_file_pareff -- file with the execution characteristics
);
CREATE TABLE loop_info(
   id INT PRIMARY KEY, -- finding id
   loop, -- loops.id
   type -- loop_info_type.id
);
CREATE TABLE loop_info_type(
   id INT PRIMARY KEY, -- kind id
   T_text -- explanation
);
CREATE TABLE loop_info_depends(
   loop_info, -- loop_info.id
   depend -- depends.id
);
CREATE TABLE loop_info_usages(
   loop_info, -- loop_info.id
   usage -- usage.id
);
CREATE TABLE loop_info_schemes(
   loop_info, -- loop_info.id
   sch -- pvers.id
);

-- The program model of jacobi.for, as the front end writes it.
INSERT INTO files VALUES(1, 'jacobi.for');
INSERT INTO routines VALUES(1, 'JACOBI', 1, 1, 6, 1);
INSERT INTO program_atr VALUES(1, 'MAIN');

INSERT INTO vars VALUES(1, 'N', 1, 'INTEGER', 0);
INSERT INTO vars VALUES(2, 'ITMAX', 1, 'INTEGER', 0);
INSERT INTO vars VALUES(3, 'A', 1, 'REAL', 2);
INSERT INTO vars VALUES(4, 'B', 1, 'REAL', 2);
INSERT INTO vars VALUES(5, 'EPS', 1, 'REAL', 0);
INSERT INTO vars VALUES(6, 'MAXEPS', 1, 'REAL', 0);
INSERT INTO vars VALUES(7, 'I', 1, 'INTEGER', 0);
INSERT INTO vars VALUES(8, 'J', 1, 'INTEGER', 0);
INSERT INTO vars VALUES(9, 'IT', 1, 'INTEGER', 0);
INSERT INTO atr VALUES(6, 'DATA');

-- The PARAMETER values are the default task variant.
INSERT INTO classes VALUES(1, 'default', 'PARAMETER (N = 100, ITMAX = 50)');
INSERT INTO classizes VALUES(1, 1, 100);
INSERT INTO classizes VALUES(1, 2, 50);

-- Expressions in linear form: expression = sum of monoms coeff * var.
INSERT INTO expressions VALUES(1, '1');
INSERT INTO expressions VALUES(2, 'N');
INSERT INTO expressions VALUES(3, 'ITMAX');
INSERT INTO expressions VALUES(4, '2');
INSERT INTO expressions VALUES(5, 'N-1');
INSERT INTO expressions VALUES(6, 'I');
INSERT INTO expressions VALUES(7, 'J');
INSERT INTO expressions VALUES(8, 'I-1');
INSERT INTO expressions VALUES(9, 'J-1');
INSERT INTO expressions VALUES(10, 'I+1');
INSERT INTO expressions VALUES(11, 'J+1');
INSERT INTO monoms VALUES(1, 1, NULL);
INSERT INTO monoms VALUES(2, 1, 1);
INSERT INTO monoms VALUES(3, 1, 2);
INSERT INTO monoms VALUES(4, 2, NULL);
INSERT INTO monoms VALUES(5, 1, 1);
INSERT INTO monoms VALUES(6, -1, NULL);
INSERT INTO monoms VALUES(7, 1, 7);
INSERT INTO monoms VALUES(8, 1, 8);
INSERT INTO monoms VALUES(9, 1, 7);
INSERT INTO monoms VALUES(10, -1, NULL);
INSERT INTO monoms VALUES(11, 1, 8);
INSERT INTO monoms VALUES(12, -1, NULL);
INSERT INTO monoms VALUES(13, 1, 7);
INSERT INTO monoms VALUES(14, 1, NULL);
INSERT INTO monoms VALUES(15, 1, 8);
INSERT INTO monoms VALUES(16, 1, NULL);
INSERT INTO linexpr VALUES(1, 1);
INSERT INTO linexpr VALUES(2, 2);
INSERT INTO linexpr VALUES(3, 3);
INSERT INTO linexpr VALUES(4, 4);
INSERT INTO linexpr VALUES(5, 5);
INSERT INTO linexpr VALUES(5, 6);
INSERT INTO linexpr VALUES(6, 7);
INSERT INTO linexpr VALUES(7, 8);
INSERT INTO linexpr VALUES(8, 9);
INSERT INTO linexpr VALUES(8, 10);
INSERT INTO linexpr VALUES(9, 11);
INSERT INTO linexpr VALUES(9, 12);
INSERT INTO linexpr VALUES(10, 13);
INSERT INTO linexpr VALUES(10, 14);
INSERT INTO linexpr VALUES(11, 15);
INSERT INTO linexpr VALUES(11, 16);
INSERT INTO postfix VALUES(5, 'N;1;-');

-- REAL A(N,N), B(N,N)
INSERT INTO dims VALUES(3, 1, 1, 2);
INSERT INTO dims VALUES(3, 2, 1, 2);
INSERT INTO dims VALUES(4, 1, 1, 2);
INSERT INTO dims VALUES(4, 2, 1, 2);

-- The body (1) and the loops: DO 1 J/I (2, 3), DO 2 IT (4), DO 21 J/I
-- (5, 6), DO 22 J/I (7, 8). F_time is one iteration without inner loops.
INSERT INTO loops VALUES(1, 1, 33, 0, NULL, NULL, NULL, NULL);
INSERT INTO loops VALUES(2, 8, 16, 0, 8, 1, 2, 1);
INSERT INTO loops VALUES(3, 9, 16, 3, 7, 1, 2, 1);
INSERT INTO loops VALUES(4, 17, 31, 2, 9, 1, 3, 1);
INSERT INTO loops VALUES(5, 19, 23, 0, 8, 4, 5, 1);
INSERT INTO loops VALUES(6, 20, 23, 4, 7, 4, 5, 1);
INSERT INTO loops VALUES(7, 24, 27, 0, 8, 4, 5, 1);
INSERT INTO loops VALUES(8, 25, 27, 5, 7, 4, 5, 1);
INSERT INTO looptree VALUES(1, NULL, 0);
INSERT INTO looptree VALUES(2, 1, 0);
INSERT INTO looptree VALUES(3, 2, 1);
INSERT INTO looptree VALUES(4, 1, 0);
INSERT INTO looptree VALUES(5, 4, 0);
INSERT INTO looptree VALUES(6, 5, 1);
INSERT INTO looptree VALUES(7, 4, 0);
INSERT INTO looptree VALUES(8, 7, 1);

-- Statements: id, innermost loop, line.
INSERT INTO operators VALUES(1, 1, 7);
INSERT INTO operators VALUES(2, 2, 8);
INSERT INTO operators VALUES(3, 3, 9);
INSERT INTO operators VALUES(4, 3, 10);
INSERT INTO operators VALUES(5, 3, 11);
INSERT INTO operators VALUES(6, 3, 12);
INSERT INTO operators VALUES(7, 3, 14);
INSERT INTO operators VALUES(8, 3, 16);
INSERT INTO operators VALUES(9, 4, 17);
INSERT INTO operators VALUES(10, 4, 18);
INSERT INTO operators VALUES(11, 5, 19);
INSERT INTO operators VALUES(12, 6, 20);
INSERT INTO operators VALUES(13, 6, 21);
INSERT INTO operators VALUES(14, 6, 22);
INSERT INTO operators VALUES(15, 7, 24);
INSERT INTO operators VALUES(16, 8, 25);
INSERT INTO operators VALUES(17, 8, 26);
INSERT INTO operators VALUES(18, 4, 28);
INSERT INTO operators VALUES(19, 4, 30);
INSERT INTO operators VALUES(20, 4, 31);
INSERT INTO operators VALUES(21, 1, 32);
INSERT INTO operators VALUES(22, 1, 33);
-- IF (EPS .LT. MAXEPS) GOTO 3
INSERT INTO branches VALUES(19, 21, NULL);
-- PRINT 200, IT, EPS
INSERT INTO io VALUES(18, 0);

-- Reads and writes with their index expressions.
INSERT INTO usage VALUES(1, 1, 6, 'WRITE');
INSERT INTO usage VALUES(2, 4, 3, 'WRITE');
INSERT INTO usage VALUES(3, 5, 7, 'READ');
INSERT INTO usage VALUES(4, 5, 8, 'READ');
INSERT INTO usage VALUES(5, 5, 1, 'READ');
INSERT INTO usage VALUES(6, 6, 4, 'WRITE');
INSERT INTO usage VALUES(7, 7, 4, 'WRITE');
INSERT INTO usage VALUES(8, 7, 7, 'READ');
INSERT INTO usage VALUES(9, 7, 8, 'READ');
INSERT INTO usage VALUES(10, 10, 5, 'WRITE');
INSERT INTO usage VALUES(11, 13, 5, 'WRITE');
INSERT INTO usage VALUES(12, 13, 5, 'READ');
INSERT INTO usage VALUES(13, 13, 4, 'READ');
INSERT INTO usage VALUES(14, 13, 3, 'READ');
INSERT INTO usage VALUES(15, 14, 3, 'WRITE');
INSERT INTO usage VALUES(16, 14, 4, 'READ');
INSERT INTO usage VALUES(17, 17, 4, 'WRITE');
INSERT INTO usage VALUES(18, 17, 3, 'READ');
INSERT INTO usage VALUES(19, 17, 3, 'READ');
INSERT INTO usage VALUES(20, 17, 3, 'READ');
INSERT INTO usage VALUES(21, 17, 3, 'READ');
INSERT INTO usage VALUES(22, 18, 9, 'READ');
INSERT INTO usage VALUES(23, 18, 5, 'READ');
INSERT INTO usage VALUES(24, 19, 5, 'READ');
INSERT INTO usage VALUES(25, 19, 6, 'READ');
INSERT INTO indexes VALUES(2, 1, 6);
INSERT INTO indexes VALUES(2, 2, 7);
INSERT INTO indexes VALUES(6, 1, 6);
INSERT INTO indexes VALUES(6, 2, 7);
INSERT INTO indexes VALUES(7, 1, 6);
INSERT INTO indexes VALUES(7, 2, 7);
INSERT INTO indexes VALUES(13, 1, 6);
INSERT INTO indexes VALUES(13, 2, 7);
INSERT INTO indexes VALUES(14, 1, 6);
INSERT INTO indexes VALUES(14, 2, 7);
INSERT INTO indexes VALUES(15, 1, 6);
INSERT INTO indexes VALUES(15, 2, 7);
INSERT INTO indexes VALUES(16, 1, 6);
INSERT INTO indexes VALUES(16, 2, 7);
INSERT INTO indexes VALUES(17, 1, 6);
INSERT INTO indexes VALUES(17, 2, 7);
INSERT INTO indexes VALUES(18, 1, 8);
INSERT INTO indexes VALUES(18, 2, 7);
INSERT INTO indexes VALUES(19, 1, 6);
INSERT INTO indexes VALUES(19, 2, 9);
INSERT INTO indexes VALUES(20, 1, 10);
INSERT INTO indexes VALUES(20, 2, 7);
INSERT INTO indexes VALUES(21, 1, 6);
INSERT INTO indexes VALUES(21, 2, 11);
