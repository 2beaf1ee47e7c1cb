-- A minimal program database: one main program unit and its body.
CREATE TABLE routines(id INT PRIMARY KEY, T_ident, file, line, last_var_line, root);
CREATE TABLE files(id INT PRIMARY KEY, T_filename);
CREATE TABLE loops(id INT PRIMARY KEY, line, last_line, F_time, var, first, last, step);
INSERT INTO files VALUES(1, 'jacobi.for');
INSERT INTO routines VALUES(1, 'JACOBI', 1, 1, 6, 1);
INSERT INTO loops VALUES(1, 1, 33, 0, NULL, NULL, NULL, NULL);
