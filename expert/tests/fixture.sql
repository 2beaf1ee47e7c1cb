-- A small program: MAIN with a tight nest and a directive loop, SUB called
-- with a COMMON block shared by both, an EQUIVALENCE group, a call of an
-- outside routine and an I/O statement. No ":" expression yet.
--
--  1       PROGRAM MAIN
--  2       COMMON /C/ A(100)
--  3       REAL*8 B(10), X(10)
--  4       EQUIVALENCE (B, X)
--  6       DO 10 I = 1, N
--  7       DO 10 J = 1, 25
--  8          A(I) = B(J) + S + A(I*J)
--  9          S = SUM(B)
-- 11       CALL SUB(A, N)
--    cprg loop(25)
-- 12       DO 20 I = 1, 10
-- 13          X(I) = 0
-- 14          PRINT *, X(I), B(I)
-- 15       CALL EXT(B)
-- 20       SUBROUTINE SUB(P, K)
-- 21       COMMON /C/ A(100)
-- 24       DO 30 L = 1, K
-- 25          P(L) = A(L) * K
INSERT INTO files VALUES(1, 'fix.for');
INSERT INTO routines VALUES(1, 'MAIN', 1, 1, 5, 1);
INSERT INTO routines VALUES(2, 'SUB', 1, 20, 23, 5);
INSERT INTO routines VALUES(3, 'LIB', NULL, NULL, NULL, NULL);
INSERT INTO vars VALUES(1, 'N', 1, 'INTEGER', 0);
INSERT INTO vars VALUES(2, 'A', 1, 'REAL', 1);
INSERT INTO vars VALUES(3, 'B', 1, 'REAL*8', 1);
INSERT INTO vars VALUES(4, 'X', 1, 'REAL*8', 1);
INSERT INTO vars VALUES(5, 'I', 1, 'INTEGER', 0);
INSERT INTO vars VALUES(6, 'J', 1, 'INTEGER', 0);
INSERT INTO vars VALUES(7, 'A', 2, 'REAL', 1);
INSERT INTO vars VALUES(8, 'P', 2, 'REAL', 1);
INSERT INTO vars VALUES(9, 'K', 2, 'INTEGER', 0);
INSERT INTO vars VALUES(10, 'S', 1, 'REAL', 0);
INSERT INTO vars VALUES(11, 'L', 2, 'INTEGER', 0);
INSERT INTO comid VALUES(1, 'C');
INSERT INTO comdef VALUES(1);
INSERT INTO comdef VALUES(2);
INSERT INTO comdecl VALUES(1, 1, 1);
INSERT INTO comdecl VALUES(2, 1, 2);
INSERT INTO comvars VALUES(1, 2);
INSERT INTO comvars VALUES(2, 7);
CREATE TABLE equid(id);
CREATE TABLE equvars(eq, var);
INSERT INTO equid VALUES(1);
INSERT INTO equvars VALUES(1, 3);
INSERT INTO equvars VALUES(1, 4);
INSERT INTO classes VALUES(1, 'default', 'N''s base size');
INSERT INTO classizes VALUES(1, 1, 100);
INSERT INTO monoms VALUES(1, 1, NULL);
INSERT INTO monoms VALUES(2, 1, 1);
INSERT INTO monoms VALUES(3, 1, 5);
INSERT INTO monoms VALUES(4, 1, 6);
INSERT INTO monoms VALUES(5, 25, NULL);
INSERT INTO monoms VALUES(6, 1, 9);
INSERT INTO monoms VALUES(7, 10, NULL);
INSERT INTO monoms VALUES(8, 100, NULL);
INSERT INTO monoms VALUES(9, 1, 11);
INSERT INTO expressions VALUES(1, '1');
INSERT INTO expressions VALUES(2, 'N');
INSERT INTO expressions VALUES(3, 'I');
INSERT INTO expressions VALUES(4, 'J');
INSERT INTO expressions VALUES(5, '25');
INSERT INTO expressions VALUES(6, 'K');
INSERT INTO expressions VALUES(7, '10');
INSERT INTO expressions VALUES(8, '100');
INSERT INTO expressions VALUES(9, 'I*J');
INSERT INTO expressions VALUES(10, 'A');
INSERT INTO expressions VALUES(11, 'B');
INSERT INTO expressions VALUES(12, 'L');
INSERT INTO postfix VALUES(9, 'I;J;*');
INSERT INTO linexpr VALUES(1, 1);
INSERT INTO linexpr VALUES(2, 2);
INSERT INTO linexpr VALUES(3, 3);
INSERT INTO linexpr VALUES(4, 4);
INSERT INTO linexpr VALUES(5, 5);
INSERT INTO linexpr VALUES(6, 6);
INSERT INTO linexpr VALUES(7, 7);
INSERT INTO linexpr VALUES(8, 8);
INSERT INTO linexpr VALUES(12, 9);
INSERT INTO dims VALUES(2, 1, 1, 8);
INSERT INTO dims VALUES(3, 1, 1, 7);
INSERT INTO dims VALUES(4, 1, 1, 7);
INSERT INTO dims VALUES(7, 1, 1, 8);
INSERT INTO dims VALUES(8, 1, NULL, NULL);
INSERT INTO loops VALUES(1, 1, 16, 0, NULL, NULL, NULL, NULL);
INSERT INTO loops VALUES(2, 6, 10, 3, 5, 1, 2, 1);
INSERT INTO loops VALUES(3, 7, 10, 2, 6, 1, 5, 1);
INSERT INTO loops VALUES(4, 12, 14, 4, 5, 1, 7, 1);
INSERT INTO loops VALUES(5, 20, 27, 0, NULL, NULL, NULL, NULL);
INSERT INTO loops VALUES(6, 24, 26, 1, 11, 1, 6, 1);
INSERT INTO looptree VALUES(1, NULL, 0);
INSERT INTO looptree VALUES(2, 1, 0);
INSERT INTO looptree VALUES(3, 2, 1);
INSERT INTO looptree VALUES(4, 1, 0);
INSERT INTO looptree VALUES(5, NULL, 0);
INSERT INTO looptree VALUES(6, 5, 0);
INSERT INTO dummies VALUES(2, 9, 2);
INSERT INTO dummies VALUES(2, 8, 1);
INSERT INTO operators VALUES(1, 1, 2);
INSERT INTO operators VALUES(2, 2, 6);
INSERT INTO operators VALUES(3, 3, 7);
INSERT INTO operators VALUES(4, 3, 8);
INSERT INTO operators VALUES(5, 3, 9);
INSERT INTO operators VALUES(6, 1, 11);
INSERT INTO operators VALUES(7, 4, 12);
INSERT INTO operators VALUES(8, 4, 13);
INSERT INTO operators VALUES(9, 4, 14);
INSERT INTO operators VALUES(10, 1, 15);
INSERT INTO operators VALUES(11, 4, 3);
INSERT INTO operators VALUES(12, 6, 24);
INSERT INTO operators VALUES(13, 6, 25);
INSERT INTO operators VALUES(14, 5, 21);
INSERT INTO userdir VALUES(7, 11, 'cprg loop(25)');
INSERT INTO calls VALUES(1, 6, 2);
INSERT INTO calls VALUES(2, 10, 9);
INSERT INTO arguments VALUES(1, 1, 10);
INSERT INTO arguments VALUES(1, 2, 2);
INSERT INTO arguments VALUES(2, 1, 11);
INSERT INTO expr_usage VALUES(11, 20);
INSERT INTO branches VALUES(2, 3, NULL);
INSERT INTO branches VALUES(6, 10, NULL);
INSERT INTO io VALUES(9, 0);
INSERT INTO usage VALUES(1, 4, 2, 'WRITE');
INSERT INTO usage VALUES(2, 4, 3, 'READ');
INSERT INTO usage VALUES(3, 4, 10, 'READ');
INSERT INTO usage VALUES(4, 5, 10, 'WRITE');
INSERT INTO usage VALUES(5, 4, 2, 'READ');
INSERT INTO usage VALUES(13, 5, 3, 'READ');
INSERT INTO usage VALUES(6, 8, 4, 'WRITE');
INSERT INTO usage VALUES(7, 9, 4, NULL);
INSERT INTO usage VALUES(8, 9, 3, NULL);
INSERT INTO usage VALUES(9, 6, 2, NULL);
INSERT INTO usage VALUES(10, 13, 8, 'WRITE');
INSERT INTO usage VALUES(11, 13, 7, 'READ');
INSERT INTO usage VALUES(12, 13, 9, 'READ');
INSERT INTO usage VALUES(20, 10, 3, NULL);
INSERT INTO usage VALUES(21, 4, 99, 'READ');
INSERT INTO usage VALUES(30, 4, 2, 'READ');
INSERT INTO indexes VALUES(1, 1, 3);
INSERT INTO indexes VALUES(2, 1, 4);
INSERT INTO indexes VALUES(5, 1, 9);
INSERT INTO indexes VALUES(6, 1, 3);
INSERT INTO indexes VALUES(7, 1, 3);
INSERT INTO indexes VALUES(8, 1, 3);
INSERT INTO indexes VALUES(10, 1, 12);
INSERT INTO indexes VALUES(11, 1, 12);
INSERT INTO indexes VALUES(30, 1, 3);
INSERT INTO usage_up VALUES(30, 1);
INSERT INTO depends VALUES(1, 3, 'PRIV', 10, NULL);
INSERT INTO depends VALUES(2, 3, 'FLOW', 2, NULL);
INSERT INTO depends VALUES(3, 3, 'ANTI', 2, NULL);
INSERT INTO depends VALUES(4, 3, 'REG', 2, NULL);
INSERT INTO depends VALUES(5, 2, 'RED', 10, NULL);
INSERT INTO depends VALUES(6, 2, 'OUT', 10, NULL);
INSERT INTO dep_redop VALUES(5, 'sum');
INSERT INTO dep_usage VALUES(5, 4);
