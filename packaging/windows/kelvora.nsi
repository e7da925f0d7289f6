; Kelvora's Windows installer, built on Debian by scripts/windows-installer.sh, which defines:
;   VERSION            the version shown and compared ("1.09")
;   VERSION_QUAD       the same as the four numbers of a version resource ("1.9.0.0")
;   FILES_NSH          the files gathered from the build, as the macros used below
;   ICON               the program's icon
;   OUTFILE            the installer to write
;   SIGN_UNINSTALLER   (optional) a command signing in place the file it is given
; Command line: /S silent; /FORMATION adds the training card library; /D=FOLDER a first
; installation's folder (an update stays where the installed version is). The uninstaller: /S
; silent, keeping the practice's data; /SUPPRIMERDONNEES removes them too.
; Exit codes: 0 installed; 1 cancelled; 2 stopped by an error; 3 a newer version is installed;
; 4 Kelvora stayed open; 5 installed, but the data folder's rights, the store or the training
; files could not be made; 6 no administrator rights.
Unicode true
; A 64-bit installer for a 64-bit program: no file system or registry redirection to undo.
Target amd64-unicode
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma
; The installed files take the time they are written, not the build's: two builds of the same
; files give the same bytes.
SetDateSave off
; A file kept by a running program must stop the installation, never be passed over.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include "${FILES_NSH}"

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvora"
; The training reader's files this installer created in the card-reader folder, one value each:
; removing the practice's data takes back these and no file of the reader's vendor.
!define FORMATION_KEY "Software\Talvix\Kelvora\Formation"
!define UNINSTALLER "uninstall.exe"
; The machine's common application-data folder, as the program finds it: $APPDATA once
; SetShellVarContext all has been called, which .onInit and un.onInit do first.
!define PROGRAMDATA "$APPDATA"
!define DATA_DIR "${PROGRAMDATA}\Talvix\kelvoraps"
!define READER_DIR "${PROGRAMDATA}\santesocial\api_lec"
!define USERS_SID "*S-1-5-32-545"
!define SYNCHRONIZE 0x00100000

Name "Kelvora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kelvora"
BrandingText "Talvix"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1036 "ProductName" "Kelvora"
VIAddVersionKey /LANG=1036 "CompanyName" "Talvix"
VIAddVersionKey /LANG=1036 "LegalCopyright" "© Talvix"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Kelvora"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "OriginalFilename" "KelvoraSetup-${VERSION}.exe"

!ifdef SIGN_UNINSTALLER
  ; The uninstaller is written at installation; signing it here keeps it signed there.
  !uninstfinalize '"${SIGN_UNINSTALLER}" "%1"' = 0
!endif

Var InstalledVersion

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!insertmacro MUI_PAGE_WELCOME
!define MUI_COMPONENTSPAGE_TEXT_TOP "Le composant Formation n'est destiné qu'aux postes \
  de démonstration : il remplace la lecture des vraies cartes par une lecture simulée."
!insertmacro MUI_PAGE_COMPONENTS
; An update stays in the folder of the installed version.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipDirectoryOnUpdate
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Lancer Kelvora"
!define MUI_FINISHPAGE_RUN_FUNCTION LaunchProgram
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Les données du cabinet (base de configuration, \
  attestations, mises à jour téléchargées) sont gardées, sauf si vous cochez leur suppression."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.HideSpaceRequired
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "French"

; ---------------------------------------------------------------------------------------------
; Installation

Section "Kelvora" SecProgram
  SectionIn RO
  Call WaitForProgramEnd
  ; The installed version's own uninstaller takes its files away, so that none that this version
  ; dropped stays behind; run silent, it keeps the practice's data.
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    DetailPrint "Retrait des fichiers de la version installée ($InstalledVersion)"
    ExecWait '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR' $0
    ${If} $0 <> 0
      DetailPrint "Le désinstalleur de la version installée a rendu le code $0 ; ses fichiers \
        sont remplacés."
    ${EndIf}
  ${EndIf}

  !insertmacro KelvoraProgramFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\Kelvora.lnk" "$INSTDIR\kelvora.exe" "" "$INSTDIR\kelvora.exe" 0 \
    SW_SHOWNORMAL "" "Lecture de la carte Vitale et attestation"

  CreateDirectory "${DATA_DIR}"
  Push "${DATA_DIR}"
  Call GrantUsers
  Call MakeStore
SectionEnd

Section /o "Formation (lecteur simulé)" SecFormation
  SetOutPath "$INSTDIR"
  !insertmacro KelvoraFormationFiles
  Call LayOutDemoReader
SectionEnd

; Last, so that the size counts every component.
Section "-Inscription"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Kelvora"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "Talvix"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\kelvora.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Le programme, ses bibliothèques et le \
    dossier de données partagé par les utilisateurs du poste."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecFormation} "Bibliothèque de lecture simulée et \
    cartes de démonstration, pour les séances de formation. Ne pas installer sur un poste \
    qui lit de vraies cartes."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  SetShellVarContext all
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP "L'installation de Kelvora demande les droits d'administrateur \
      de cet ordinateur." /SD IDOK
    SetErrorLevel 6
    Quit
  ${EndIf}

  ReadRegStr $InstalledVersion HKLM "${UNINST_KEY}" "DisplayVersion"
  ${If} $InstalledVersion != ""
    Push $InstalledVersion
    Push "${VERSION}"
    Call CompareVersions
    Pop $0
    ${If} $0 = 1
      MessageBox MB_ICONSTOP "Kelvora $InstalledVersion est déjà installé sur cet ordinateur : \
        ce programme d'installation, de la version ${VERSION}, plus ancienne, ne peut pas le \
        remplacer.$\r$\n$\r$\nPour revenir à la version ${VERSION}, désinstallez d'abord \
        Kelvora (les données du cabinet sont gardées)." /SD IDOK
      SetErrorLevel 3
      Quit
    ${EndIf}
    ReadRegStr $0 HKLM "${UNINST_KEY}" "InstallLocation"
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}

  ; The training library stays on a machine that has it, and comes when asked for.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/FORMATION" $1
  ${IfNot} ${Errors}
  ${OrIf} ${FileExists} "$INSTDIR\api_lec.dll"
    !insertmacro SelectSection ${SecFormation}
  ${EndIf}
FunctionEnd

Function SkipDirectoryOnUpdate
  ${If} $InstalledVersion != ""
    Abort
  ${EndIf}
FunctionEnd

; Started through the shell, the program runs with the user's rights, not the installer's.
Function LaunchProgram
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\kelvora.exe"'
FunctionEnd

; Gives the workstation's users the right to change the folder on the stack and what it holds,
; whatever the language of the group's name.
Function GrantUsers
  Exch $R0
  Push $R1
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$R0" /grant ${USERS_SID}:(OI)(CI)M'
  Pop $R1
  ${If} $R1 != 0
    DetailPrint "icacls : $R1"
    MessageBox MB_ICONEXCLAMATION "Les utilisateurs de ce poste n'ont pas pu recevoir le droit \
      de modifier le dossier $R0.$\r$\nKelvora ne pourra pas y écrire sans ce droit." /SD IDOK
    SetErrorLevel 5
  ${EndIf}
  Pop $R1
  Pop $R0
FunctionEnd

; An existing store holds the practice's settings: it is never replaced. A new one is made under
; another name and renamed once whole, so that an interrupted making leaves no half store.
Function MakeStore
  ${If} ${FileExists} "${DATA_DIR}\attest.vqs"
    DetailPrint "Base de configuration existante gardée : ${DATA_DIR}\attest.vqs"
    Return
  ${EndIf}
  DetailPrint "Création de la base de configuration"
  Delete "${DATA_DIR}\attest.vqs.nouveau"
  nsExec::ExecToLog '"$INSTDIR\kelvora-admin.exe" init-store "${DATA_DIR}\attest.vqs.nouveau"'
  Pop $0
  ClearErrors
  ${If} $0 == 0
    Rename "${DATA_DIR}\attest.vqs.nouveau" "${DATA_DIR}\attest.vqs"
  ${Else}
    SetErrors
  ${EndIf}
  ${If} ${Errors}
    Delete "${DATA_DIR}\attest.vqs.nouveau"
    DetailPrint "kelvora-admin init-store : $0"
    MessageBox MB_ICONEXCLAMATION "La base de configuration de Kelvora n'a pas pu être créée \
      dans ${DATA_DIR}.$\r$\nRelancez l'installation ; si l'erreur persiste, contactez \
      l'assistance." /SD IDOK
    SetErrorLevel 5
  ${EndIf}
FunctionEnd

; The training reader's files, laid out by the kelvora-admin just installed so that they match
; the program, go to the card-reader folder; a file already there is kept, it may be the
; trainer's edited scenario.
Function LayOutDemoReader
  CreateDirectory "${READER_DIR}"
  Push "${READER_DIR}"
  Call GrantUsers
  InitPluginsDir
  nsExec::ExecToLog '"$INSTDIR\kelvora-admin.exe" demo "$PLUGINSDIR\demo"'
  Pop $0
  ${If} $0 != 0
    DetailPrint "kelvora-admin demo : $0"
    MessageBox MB_ICONEXCLAMATION "Les fichiers du lecteur de formation n'ont pas pu être \
      préparés." /SD IDOK
    SetErrorLevel 5
    Return
  ${EndIf}
  StrCpy $1 "$PLUGINSDIR\demo\santesocial\api_lec"
  FindFirst $2 $3 "$1\*"
  ${DoWhile} $3 != ""
    ${IfNot} ${FileExists} "$1\$3\*.*"
    ${AndIfNot} ${FileExists} "${READER_DIR}\$3"
      CopyFiles /SILENT "$1\$3" "${READER_DIR}\$3"
      WriteRegStr HKLM "${FORMATION_KEY}" "$3" ""
      DetailPrint "Lecteur de formation : ${READER_DIR}\$3"
    ${EndIf}
    FindNext $2 $3
  ${Loop}
  FindClose $2
  RMDir /r "$PLUGINSDIR\demo"
FunctionEnd

; Compares two versions number by number, as the version resources do: "1.09" is 1.9, older
; than "1.10"; a missing number counts as 0. Push A, push B; pops 1 when A is newer, 0 when
; they are the same, -1 when A is older.
!macro NextVersionNumber rest number
  ; The digits before the next dot, without the leading zeros that IntOp would read as octal.
  StrCpy ${number} ""
  ${Do}
    StrCpy $R4 ${rest} 1
    StrCpy ${rest} ${rest} "" 1
    ${If} $R4 == ""
    ${OrIf} $R4 == "."
      ${Break}
    ${EndIf}
    ${If} ${number} != ""
    ${OrIf} $R4 != "0"
      StrCpy ${number} "${number}$R4"
    ${EndIf}
  ${Loop}
  IntOp ${number} ${number} + 0
!macroend

Function CompareVersions
  Exch $R1
  Exch
  Exch $R0
  Push $R2
  Push $R3
  Push $R4
  ${Do}
    ${If} $R0 == ""
    ${AndIf} $R1 == ""
      StrCpy $R0 0
      ${Break}
    ${EndIf}
    !insertmacro NextVersionNumber $R0 $R2
    !insertmacro NextVersionNumber $R1 $R3
    ${If} $R2 > $R3
      StrCpy $R0 1
      ${Break}
    ${ElseIf} $R2 < $R3
      StrCpy $R0 -1
      ${Break}
    ${EndIf}
  ${Loop}
  Pop $R4
  Pop $R3
  Pop $R2
  Exch
  Pop $R1
  Exch $R0
FunctionEnd

; Waits for Kelvora to end: the program ends by itself after starting its update. Kelvora holds
; the mutex "Kelvora" while it runs.
!macro WaitForProgramEndFunction un
Function ${un}WaitForProgramEnd
  StrCpy $1 0
  ${Do}
    System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "Kelvora") p .r0'
    ${If} $0 = 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    ${If} $1 = 0
      DetailPrint "Attente de la fermeture de Kelvora"
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 > 30
      ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Kelvora est ouvert sur cet \
          ordinateur.$\r$\nFermez-le, puis cliquez sur Réessayer." /SD IDCANCEL IDRETRY`
        SetErrorLevel 4
        Quit
      ${EndIf}
      StrCpy $1 1
    ${EndIf}
    Sleep 500
  ${Loop}
FunctionEnd
!macroend
!insertmacro WaitForProgramEndFunction ""
!insertmacro WaitForProgramEndFunction "un."

; ---------------------------------------------------------------------------------------------
; Uninstallation

Section "un.Kelvora" SecUnProgram
  SectionIn RO
  Call un.WaitForProgramEnd
  Delete "$SMPROGRAMS\Kelvora.lnk"
  !insertmacro KelvoraRemoveFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd

; Unticked, and so never in a silent uninstallation unless asked for by /SUPPRIMERDONNEES.
Section /o "un.Données du cabinet" SecUnData
  RMDir /r "${DATA_DIR}"
  RMDir "${PROGRAMDATA}\Talvix"
  ; The training reader's files this installer made; the stand-in's call log beside them, when
  ; there were any.
  ${Do}
    EnumRegValue $0 HKLM "${FORMATION_KEY}" 0
    ${If} $0 == ""
      ${Break}
    ${EndIf}
    Delete "${READER_DIR}\$0"
    Delete "${READER_DIR}\api_lec_sim.log"
    DeleteRegValue HKLM "${FORMATION_KEY}" $0
  ${Loop}
  ; The card-reader folder is shared with the reader's vendor: removed only when empty.
  RMDir "${READER_DIR}"
  RMDir "${PROGRAMDATA}\santesocial"
  DeleteRegKey HKLM "${FORMATION_KEY}"
  DeleteRegKey /ifempty HKLM "Software\Talvix\Kelvora"
  DeleteRegKey /ifempty HKLM "Software\Talvix"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnProgram} "Le programme et ses bibliothèques."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnData} "La base de configuration et les \
    attestations (${DATA_DIR}), et les fichiers du lecteur de formation que Kelvora a \
    installés. Cette suppression est définitive."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

; Taking files away needs no room: the line would read "Espace requis : 0.0 Ko".
Function un.HideSpaceRequired
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 1023
  ShowWindow $0 ${SW_HIDE}
FunctionEnd

Function un.onInit
  SetShellVarContext all
  ; For a deployment tool taking a workstation back whole.
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/SUPPRIMERDONNEES" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnData}
  ${EndIf}
FunctionEnd
