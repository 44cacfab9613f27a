SCALE, 0, 1, 3, 0, 1, 1
<******>------------------------
FUNCTION SCALE(RAW, LOW, HIGH)
 SCALE = LOW + (HIGH - LOW) * RAW / 4095
END FUNCTION
<******>------------------------
