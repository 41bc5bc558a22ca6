<%@ Language="VBScript" %>
<%
' Kestrova web entry: mails one submitted bracket to the pool manager as a web entry record
' (JavaName: ... :END and so on), which Kestrova imports. The mail goes out through the
' server #MailServer#.
Option Explicit

' Kestrova writes the pool manager's addresses (one or two, separated by ",") and the pool's
' web site in here when it creates the script: entries go to those addresses only, whatever a
' form posts, and the browser is sent on only to pages of that site. A script without an
' address sends nothing.
Const ALLOWED_RECIPIENTS = ""
Const POOL_SITE = ""

' The longest value Kestrova's import takes for each field of the record, in its own count of
' characters (VBScript counts alike); it refuses a longer one. Such a value was not typed into
' the entry form, and cleaning it of markers takes time that grows faster than its length, so
' it is refused here before anything else is done with it.
Const FIELD_LIMITS = "field0=200,field1=254,field2=2000,field3=2000,field4=2000,field5=2000,field6=2000,tiebreaker=20,picks=1000"
' The pool's title goes into the mail's subject only; a pool page's title is far shorter.
Const TITLE_LIMIT = 200

' A value inside the record, made safe for the way Kestrova reads it back: it drops some
' control characters and decodes "=" with two hex digits before it looks for the markers and
' the record end, in any letter case (the Kelvin sign counting as K). So control characters
' become blanks, and every marker, record end and such "=" is taken out until none is left,
' since taking one out can join the text around it into another. A value ending in a marker's
' name would become that marker in front of its own ":END".
Function RecordValue(v)
  Dim re, before
  Set re = New RegExp
  re.Global = True
  re.IgnoreCase = True
  re.Pattern = "[\x00-\x1F\x7F]+"
  v = re.Replace(CStr(v), " ")
  v = Replace(v, ChrW(&H212A), "K")
  re.Pattern = ":END|Java(?:Name|Email|Data|Tiebreaker|Info[0-9])(?=:|$)|=(?=[0-9A-F]{2})"
  Do
    before = v
    v = Trim(re.Replace(v, ""))
  Loop While v <> before
  RecordValue = v
End Function

' A value for a mail header or a redirect: one with a line break or another control character
' is refused outright, so nothing can add headers of its own.
Function HeaderValue(v)
  Dim re
  Set re = New RegExp
  re.Pattern = "[\x00-\x1F\x7F]"
  If re.Test(CStr(v)) Then Page "Entry not sent", "The entry form sent a value with a line break or another control character."
  HeaderValue = Trim(CStr(v))
End Function

' The pool manager's addresses, joined with ", ": one or two, each of them valid, or none.
Function Recipients()
  Dim part, address, list, n
  list = ""
  n = 0
  For Each part In Split(ALLOWED_RECIPIENTS, ",")
    address = Trim(part)
    If address <> "" Then
      If Not ValidAddress(address) Then
        Recipients = ""
        Exit Function
      End If
      If n > 0 Then list = list & ", "
      list = list & address
      n = n + 1
    End If
  Next
  If n > 2 Then list = ""
  Recipients = list
End Function

Function ValidAddress(a)
  Dim re
  Set re = New RegExp
  re.Pattern = "^[^\s@<>(),;:""]+@[^\s@<>(),;:""]+\.[A-Za-z]{2,}$"
  ValidAddress = re.Test(a)
End Function

Function DigitsAndCommas(v)
  Dim re
  Set re = New RegExp
  re.Pattern = "[^0-9,]"
  re.Global = True
  DigitsAndCommas = re.Replace(CStr(v), "")
End Function

Sub Page(title, message)
  Response.ContentType = "text/html"
  Response.Charset = "utf-8"
  Response.Write "<!DOCTYPE html><html><head><meta charset=""utf-8""><title>" & Server.HTMLEncode(title) & _
    "</title></head><body style=""font-family:Helvetica,Arial,sans-serif""><h2>" & Server.HTMLEncode(title) & _
    "</h2><p>" & Server.HTMLEncode(message) & "</p></body></html>"
  Response.End
End Sub

Dim recipient, name, email, picks, record, i, subject, title, redirect, msg, allowed, ok, item, parts, longest

If Request.ServerVariables("REQUEST_METHOD") <> "POST" Then Page "Entry not sent", "Please send your bracket from the entry form."

recipient = Recipients()
If recipient = "" Then Page "Entry not sent", "This script has no valid pool manager address."

For Each item In Split(FIELD_LIMITS & ",pool_title=" & TITLE_LIMIT, ",")
  parts = Split(item, "=")
  longest = CLng(parts(1))
  If Len(CStr(Request.Form(parts(0)))) > longest Then Page "Entry not sent", "The entry form sent a value longer than " & _
    longest & " characters, more than a bracket entry holds. Please send your bracket again from the form."
Next

name = RecordValue(Request.Form("field0"))
email = RecordValue(Request.Form("field1"))
picks = DigitsAndCommas(Request.Form("picks"))
If name = "" Or picks = "" Then Page "Entry not sent", "Your name and your picks are needed."

record = "JavaName:" & name & ":END" & vbCrLf & "JavaEmail:" & email & ":END" & vbCrLf
For i = 1 To 5
  If Request.Form("field" & (i + 1)).Count > 0 Then record = record & "JavaInfo" & i & ":" & RecordValue(Request.Form("field" & (i + 1))) & ":END" & vbCrLf
Next
record = record & "JavaTiebreaker:" & RecordValue(Request.Form("tiebreaker")) & ":END" & vbCrLf
record = record & "JavaData:" & picks & ":END" & vbCrLf

' Everything that can refuse the entry is checked before it is mailed.
title = HeaderValue(Request.Form("pool_title"))
redirect = HeaderValue(Request.Form("redirect"))
subject = "Bracket entry"
If title <> "" Then subject = subject & " - " & title
subject = subject & ": " & HeaderValue(name)

Set msg = CreateObject("CDO.Message")
msg.Configuration.Fields.Item("http://schemas.microsoft.com/cdo/configuration/sendusing") = 2
msg.Configuration.Fields.Item("http://schemas.microsoft.com/cdo/configuration/smtpserver") = "#MailServer#"
msg.Configuration.Fields.Item("http://schemas.microsoft.com/cdo/configuration/smtpserverport") = 25
msg.Configuration.Fields.Update
msg.To = recipient
msg.From = Split(recipient, ",")(0)
If ValidAddress(email) Then msg.ReplyTo = email
msg.Subject = subject
msg.TextBody = record
' Quoted-printable keeps every line of the body short, however long a value is.
msg.TextBodyPart.ContentTransferEncoding = "quoted-printable"
On Error Resume Next
msg.Send
If Err.Number <> 0 Then
  On Error GoTo 0
  Page "Entry not sent", "The server could not send your entry. Please try again later."
End If
On Error GoTo 0

If POOL_SITE <> "" And LCase(Left(redirect, Len(POOL_SITE))) = LCase(POOL_SITE) Then
  If InStr(redirect, """") = 0 And InStr(redirect, "<") = 0 And InStr(redirect, " ") = 0 Then Response.Redirect redirect
End If
Page "Thank you", "Your bracket has been sent to the pool manager."
%>
