 lxi sp,3fffh
 mvi a,'A'
 mvi b,1010B
 mvi c,-1
 ani 0fh
 in 01h
 out 0FEH
 ldax d
 stax b
 dad sp
 cpe 2500h
 rm
 xthl
 pchl
