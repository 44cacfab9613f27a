ABS, 0, 0, 1, 0
<******>------------------------
FUNCTION ABS(X)
 IF X < 0 THEN
  ABS = -X
 ELSE
  ABS = X
 END IF
END FUNCTION
<******>------------------------
MAX, 0, 0, 2, 0, 0
<******>------------------------
FUNCTION MAX(A, B)
 IF A > B THEN
  MAX = A
 ELSE
  MAX = B
 END IF
END FUNCTION
<******>------------------------
