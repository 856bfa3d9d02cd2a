        ORG 1000H
        FOO A
        MOV M,M
        PUSH SP
        MVI A,256
        JMP NOWHERE
X:      NOP
X:      NOP
