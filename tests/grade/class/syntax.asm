; a typo in the register
        LDA 3000H
        MOV B,Q
        HLT
